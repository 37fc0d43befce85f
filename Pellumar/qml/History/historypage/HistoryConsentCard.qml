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

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            spacing: 15
            VornIconChip {
                Layout.alignment: Qt.AlignTop
                systemImage: "lock.shield"
                size: 46
                tint: VornTokens.semantic.textSecondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 5
                Text {
                    Layout.fillWidth: true
                    text: consent.page.consentTitle
                    font: VornTokens.typography.sectionTitle
                    color: VornTokens.semantic.textPrimary
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: consent.page.consentMessage
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            LayoutRepeater {
                model: consent.page.consentFacts
                delegate: RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 10
                    Item {
                        implicitWidth: 18
                        implicitHeight: 14
                        VornSymbol { anchors.centerIn: parent; symbol: modelData.icon; size: 11; color: VornTokens.semantic.success }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: modelData.text
                        font.pixelSize: 12
                        color: VornTokens.semantic.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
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
