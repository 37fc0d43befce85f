import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The release notes of the running minor series over the window: a title, each release with its
// groups of items, and "Done" (Return) to close it.
Popup {
    id: sheet

    required property QtObject page

    objectName: "whatsNewSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 560
    height: 520
    modal: true
    focus: true
    padding: 0
    // The model says when the sheet is shown; closing it by any means dismisses it.
    function follow() {
        if (page.showsWhatsNew && !visible) open();
        else if (!page.showsWhatsNew && visible) close();
    }
    Component.onCompleted: follow()
    Connections {
        target: sheet.page
        function onShowsWhatsNewChanged() { sheet.follow() }
    }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    onClosed: page.dismissWhatsNew()

    background: Rectangle {
        radius: 14
        color: VornTokens.insights.canvas
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: ColumnLayout {
        spacing: 0
        focus: true
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()
        Text {
            Layout.fillWidth: true
            Layout.margins: 20
            text: sheet.page.whatsNewTitle
            font.pixelSize: 20
            font.weight: Font.Bold
            color: VornTokens.semantic.textPrimary
            Accessible.role: Accessible.Heading
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOff
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width - 40
                x: 20
                spacing: 20
                Text {
                    objectName: "releaseNotesFallback"
                    visible: sheet.page.releases.length === 0
                    Layout.fillWidth: true
                    text: sheet.page.releaseNotesFallback
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.body
                    color: VornTokens.semantic.textSecondary
                }
                LayoutRepeater {
                    model: sheet.page.releases
                    ColumnLayout {
                        id: release
                        required property var modelData
                        objectName: "release-" + modelData.version
                        Layout.fillWidth: true
                        spacing: 12
                        Text {
                            text: release.modelData.heading
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            color: VornTokens.semantic.textPrimary
                        }
                        LayoutRepeater {
                            model: release.modelData.groups
                            ColumnLayout {
                                id: group
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 6
                                Text {
                                    text: group.modelData.title
                                    font: VornTokens.typography.captionStrong
                                    color: VornTokens.semantic.textTertiary
                                }
                                LayoutRepeater {
                                    model: group.modelData.items
                                    RowLayout {
                                        id: item
                                        required property string modelData
                                        Layout.fillWidth: true
                                        spacing: 8
                                        Text {
                                            Layout.alignment: Qt.AlignTop
                                            text: "•"
                                            font: VornTokens.typography.body
                                            color: VornTokens.semantic.textSecondary
                                        }
                                        Text {
                                            Layout.fillWidth: true
                                            // Rich text takes the link colour from a style sheet.
                                            text: "<style>a { color: " + VornTokens.semantic.accentFill + "; }</style>" + item.modelData
                                            textFormat: Text.RichText
                                            wrapMode: Text.Wrap
                                            font: VornTokens.typography.body
                                            color: VornTokens.semantic.textSecondary
                                            onLinkActivated: function(link) { Qt.openUrlExternally(link) }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Item { Layout.preferredHeight: 20 - 20 }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: VornTokens.semantic.border
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            Item { Layout.fillWidth: true }
            VornPrimaryButton {
                objectName: "whatsNewDone"
                text: qsTr("Done")
                faceHeight: 32
                onClicked: sheet.close()
            }
        }
    }
}
