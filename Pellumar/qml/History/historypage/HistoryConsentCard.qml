import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The question asked before any dictation is kept: what the history is, the facts about it, and
// the two answers.
VornPanel {
    id: consent

    required property QtObject page

    objectName: "historyConsentCard"
    Layout.fillWidth: true
    padding: 16

    // A column and places, not layouts: the title, the message and each fact wrap to the panel's
    // width, and a layout within the panel's, built a little each frame, can keep the height it
    // measured at an earlier width for good.
    Column {
        Layout.fillWidth: true
        spacing: 18

        Item {
            width: parent.width
            implicitHeight: Math.max(shield.height, heading.height)
            VornIconChip {
                id: shield
                systemImage: "lock.shield"
                size: 46
                tint: VornTokens.semantic.textSecondary
            }
            Column {
                id: heading
                x: shield.width + 15
                // Centred on the chip when shorter, as a row layout places it, on whole pixels.
                y: Math.round(Math.max(0, shield.height - height) / 2)
                width: Math.max(0, parent.width - x)
                spacing: 5
                Text {
                    width: parent.width
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
                    text: consent.page.consentTitle
                    font: VornTokens.typography.sectionTitle
                    color: VornTokens.semantic.textPrimary
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    height: Math.ceil(implicitHeight)
                    text: consent.page.consentMessage
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        Column {
            width: parent.width
            spacing: 10
            Repeater {
                model: consent.page.consentFacts
                delegate: Item {
                    id: fact
                    required property var modelData
                    width: parent.width
                    implicitHeight: Math.max(factIcon.height, factText.height)
                    Item {
                        id: factIcon
                        y: Math.round((fact.height - height) / 2)
                        width: 18
                        height: 14
                        VornSymbol { anchors.centerIn: parent; symbol: fact.modelData.icon; size: 11; color: VornTokens.semantic.success }
                    }
                    Text {
                        id: factText
                        x: factIcon.width + 10
                        y: Math.round((fact.height - height) / 2)
                        width: Math.max(0, parent.width - x)
                        height: Math.ceil(implicitHeight)
                        text: fact.modelData.text
                        font.pixelSize: 12
                        color: VornTokens.semantic.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        RowLayout {
            width: parent.width
            VornSecondaryButton {
                objectName: "consentNotNow"
                text: qsTr("Not Now")
                onClicked: consent.page.answerConsent(false)
            }
            Item { Layout.fillWidth: true }
            VornPrimaryButton {
                objectName: "consentEnable"
                text: qsTr("Enable Local History")
                onClicked: consent.page.answerConsent(true)
            }
        }
    }
}
