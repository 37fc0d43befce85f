import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The language step: the one-tap choices, the whole catalogue behind "Another language", the
// settings model's refusal when there is one, and what comes next.
ColumnLayout {
    id: step

    required property QtObject model

    spacing: 20

    OnboardingHeading {
        icon: "globe"
        title: qsTr("What will you speak?")
        detail: qsTr("You can change this anytime in Models.")
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        LayoutRepeater {
            model: step.model.languageRows
            LanguageChoiceRow {
                required property var modelData
                required property int index
                objectName: "languageRow-" + modelData.kind
                title: modelData.title
                detail: modelData.detail
                selected: modelData.selected
                onClicked: step.model.chooseLanguage(index)
            }
        }
    }
    VornSecondaryButton {
        id: another
        objectName: "anotherLanguage"
        text: qsTr("Another language")
        systemImage: "character.bubble"
        onClicked: catalogue.visible ? catalogue.close() : catalogue.open()

        Popup {
            id: catalogue
            // Escape closes a popup only while it holds the keyboard focus.
            focus: true
            objectName: "languageMenu"
            y: another.height + 4
            padding: 0
            width: Math.max(240, items.implicitWidth)
            height: Math.min(items.implicitHeight, 12 * 34 + 4)
            background: Rectangle {
                radius: 10
                color: VornTokens.semantic.surfaceRaised
                border.width: 1
                border.color: VornTokens.semantic.borderStrong
            }
            contentItem: Flickable {
                clip: true
                contentHeight: items.implicitHeight
                ScrollBar.vertical: ScrollBar {}
                ColumnLayout {
                    id: items
                    width: Math.max(240, implicitWidth)
                    spacing: 2
                    Item { implicitHeight: 2 }
                    LayoutRepeater {
                        model: step.model.languageMenu
                        VornPressButton {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.leftMargin: 4
                            Layout.rightMargin: 4
                            implicitHeight: 32
                            implicitWidth: label.implicitWidth + 20
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: modelData.title
                            onClicked: {
                                catalogue.close();
                                step.model.chooseMenuLanguage(modelData.code);
                            }
                            contentItem: Item {
                                Text {
                                    id: label
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 10
                                    text: modelData.title
                                    font: VornTokens.typography.body
                                    color: VornTokens.semantic.textPrimary
                                }
                            }
                        }
                    }
                    Item { implicitHeight: 2 }
                }
            }
        }
    }
    ErrorBanner {
        visible: step.model.languageError.length > 0
        Layout.fillWidth: true
        message: step.model.languageError
    }
    Text {
        text: qsTr("Next: pick a speech engine for it.")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
}
