import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The suggestions card: its switch, then the off text, the empty text or one row per suggestion,
// and while suggestions are on, the note on the copy watch.
FlatCard {
    id: card

    required property QtObject page
    property color hue: VornTokens.insights.violet
    readonly property string shownState: page.suggestionsState

    objectName: "suggestionsCard"
    title: qsTr("Suggestions")
    subtitle: qsTr("Nothing is learned without a yes.")
    showsSubtitle: false
    padding: 16
    trailing: VornSwitch {
        objectName: "suggestWordsSwitch"
        label: qsTr("Suggest words")
        checked: card.page.profile.analyzesHistory
        onToggled: card.page.profile.analyzesHistory = checked
    }

    // The content's layout stands in an item of its own, not straight in the card's column: the
    // off, empty and copy watch texts wrap to the card's width, and a layout within the card's,
    // built a little each frame, can keep the height it measured at an earlier width for good.
    Item {
        Layout.fillWidth: true
        implicitWidth: content.implicitWidth
        // Whole pixels, as a layout gives it.
        implicitHeight: Math.ceil(content.implicitHeight)

        ColumnLayout {
            id: content
            width: parent.width
            height: parent.height
            spacing: 20

            Text {
                objectName: "suggestionsOff"
                visible: card.shownState === "off"
                Layout.fillWidth: true
                text: qsTr("Suggestions are off. Your Dictionary and replacements still apply, and Pellumar does not check what you copy.")
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }
            Text {
                objectName: "suggestionsEmpty"
                visible: card.shownState === "empty"
                Layout.fillWidth: true
                text: qsTr("Nothing to ask about yet. Pellumar suggests names you use often, fixes you make twice in Review before insert, and spellings you copy after a dictation.")
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }
            ColumnLayout {
                objectName: "suggestionRows"
                visible: card.shownState === "rows"
                Layout.fillWidth: true
                spacing: 0
                LayoutRepeater {
                    model: card.page.suggestionRows
                    ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 0
                        SuggestionRow {
                            suggestion: modelData
                            hue: card.hue
                            onDismiss: card.page.dismiss(modelData.id)
                            onAccept: card.page.accept(modelData.id)
                        }
                        VornPanelDivider {
                            visible: !modelData.last
                            Layout.fillWidth: true
                            Layout.topMargin: 12
                            Layout.bottomMargin: 12
                        }
                    }
                }
            }
            Text {
                objectName: "copyWatchNote"
                visible: card.shownState !== "off"
                Layout.fillWidth: true
                text: card.page.copyWatchNote
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }
        }
    }
}
