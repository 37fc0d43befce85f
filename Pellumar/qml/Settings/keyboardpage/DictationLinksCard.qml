import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Dictation links: the switch that lets other programs open pellumar:// links, and each listed
// link with a button that copies it. The list stays usable while links are off, only dimmed.
FlatCard {
    id: card

    required property QtObject model

    objectName: "dictationLinksCard"
    title: qsTr("More ways to dictate")
    subtitle: qsTr("Start, finish or cancel from launchers and buttons that open links.")
    showsSubtitle: false
    padding: 0

    // A column and anchors, not layouts: the description and the note wrap to the card's width,
    // and a layout within the card's, built a little each frame, can keep the height it measured
    // at an earlier width for good.
    Column {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 12

        Item {
            width: parent.width
            implicitHeight: Math.max(linksHeading.height, linksSwitch.height)
            Column {
                id: linksHeading
                anchors.left: parent.left
                anchors.right: linksSwitch.left
                anchors.rightMargin: 16
                spacing: 4
                RowLayout {
                    spacing: 6
                    VornSymbol { symbol: "link"; size: 12; color: VornTokens.semantic.textPrimary }
                    Text {
                        text: qsTr("Start Pellumar from other apps")
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                }
                Text {
                    width: parent.width
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
                    text: qsTr("Paste a link into a launcher, a keyboard or mouse tool that opens links, or a Stream Deck button (Website). Pressing it does the same as the keys. Off until you turn it on, since any app can open these links.")
                    wrapMode: Text.WordWrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
            VornSwitch {
                id: linksSwitch
                objectName: "linksSwitch"
                anchors.right: parent.right
                anchors.top: parent.top
                label: qsTr("Start Pellumar from other apps")
                checked: card.model.linksEnabled
                onToggled: card.model.linksEnabled = checked
            }
        }

        Rectangle {
            objectName: "linkList"
            width: parent.width
            implicitHeight: linkColumn.implicitHeight
            radius: 8
            color: VornTokens.insights.well
            border.width: 1
            border.color: VornTokens.semantic.border
            ColumnLayout {
                id: linkColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                spacing: 0
                LayoutRepeater {
                    model: card.model.links
                    ColumnLayout {
                        id: entry
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.minimumHeight: 44
                            spacing: 12
                            Text {
                                // Wide enough for every title in a roomy card; a narrow card cuts it.
                                Layout.preferredWidth: 220
                                Layout.minimumWidth: 120
                                text: entry.modelData.title
                                elide: Text.ElideRight
                                font: VornTokens.typography.body
                                // Off, the links recede but stay readable: they can be copied now,
                                // as the line under them says (the whole list faded to 0.55 read at
                                // 3.8:1 in the light appearance).
                                color: card.model.linksEnabled ? VornTokens.semantic.textPrimary
                                                               : VornTokens.semantic.textSecondary
                            }
                            // Selectable, and cut at the edge rather than pushing the button out.
                            TextEdit {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                clip: true
                                text: entry.modelData.link
                                readOnly: true
                                selectByMouse: true
                                font.family: "monospace"
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                color: VornTokens.semantic.textSecondary
                            }
                            VornSecondaryButton {
                                objectName: "copy-" + entry.modelData.action
                                minWidth: 92
                                faceHeight: 32
                                text: entry.modelData.copyTitle
                                systemImage: entry.modelData.copyIcon
                                Accessible.name: entry.modelData.copyAccessibleName
                                onClicked: card.model.copy(entry.modelData.action)
                            }
                        }
                        VornPanelDivider {
                            visible: entry.index < card.model.links.length - 1
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
        Text {
            objectName: "linksOffNote"
            visible: text.length > 0
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: card.model.offNote
            wrapMode: Text.WordWrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
    }
}
