import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One permission as a card: its symbol, name and purpose, where it stands, how to turn it on
// here while it is not allowed, and the button that asks for it. Neither the header nor the
// button reacts once the permission is allowed.
Rectangle {
    id: tile

    // "microphone" or "accessibility".
    property string kind: "microphone"
    // "allowed", "notRequested", "denied" or "restricted".
    property string status: "notRequested"
    property real glyphSize: 56
    // How to turn the permission on on this desktop; shown while it is not allowed.
    property string help: ""
    signal activated()

    readonly property bool allowed: status === "allowed"
    readonly property bool blocked: status === "denied" || status === "restricted"
    readonly property string name: kind === "microphone" ? qsTr("Microphone") : qsTr("Accessibility")
    readonly property string purpose: kind === "microphone" ? qsTr("Hears you while you dictate. Audio stays on this computer.")
                                                            : qsTr("Runs your shortcuts and types text at your cursor.")
    readonly property string buttonTitle: allowed ? qsTr("Allowed") : blocked ? qsTr("Open Settings") : qsTr("Allow")

    implicitHeight: content.implicitHeight + 40
    radius: 16
    color: VornTokens.insights.well
    border.width: allowed ? 1.5 : 1
    border.color: allowed ? Qt.rgba(VornTokens.insights.green.r, VornTokens.insights.green.g, VornTokens.insights.green.b, 0.7)
                          : VornTokens.insights.cardBorder
    Behavior on border.width { enabled: !VornTokens.reduceMotion; NumberAnimation { duration: 280 } }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10

        VornPressButton {
            Layout.fillWidth: true
            cornerRadius: 12
            // Kept enabled so that an allowed card is not dimmed; it just stops reacting.
            onClicked: if (!tile.allowed) tile.activated()
            Accessible.name: tile.name
            Accessible.description: tile.allowed ? "" : tile.buttonTitle
            contentItem: ColumnLayout {
                spacing: 8
                Rectangle {
                    Layout.preferredWidth: tile.glyphSize
                    Layout.preferredHeight: tile.glyphSize
                    radius: tile.glyphSize * 0.28
                    color: VornTokens.insights.card
                    VornSymbol {
                        anchors.centerIn: parent
                        symbol: tile.kind === "microphone" ? "mic.fill" : "accessibility"
                        size: tile.glyphSize * 0.42
                        color: tile.allowed ? VornTokens.insights.green : VornTokens.semantic.textPrimary
                    }
                }
                Text { text: tile.name; font: VornTokens.typography.bodyStrong; color: VornTokens.semantic.textPrimary }
                Text {
                    Layout.fillWidth: true
                    text: tile.purpose
                    wrapMode: Text.WordWrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
        Row {
            objectName: "statusLine"
            spacing: 6
            VornSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: tile.allowed ? "checkmark.circle.fill" : tile.blocked ? "xmark.circle.fill" : "circle.dashed"
                size: 12
                color: tile.allowed ? VornTokens.semantic.success : tile.blocked ? VornTokens.semantic.danger
                                                                              : VornTokens.semantic.textTertiary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.allowed ? qsTr("Allowed") : tile.blocked ? qsTr("Turned off on this desktop") : qsTr("Not allowed yet")
                font: VornTokens.typography.captionStrong
                color: tile.allowed ? VornTokens.semantic.success : tile.blocked ? VornTokens.semantic.danger
                                                                              : VornTokens.semantic.textTertiary
            }
        }
        Text {
            objectName: "help"
            visible: !tile.allowed && tile.help.length > 0
            Layout.fillWidth: true
            text: tile.help
            wrapMode: Text.WordWrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
        Item { Layout.fillHeight: true }
        VornSecondaryButton {
            objectName: "permissionButton"
            text: tile.buttonTitle
            systemImage: tile.allowed ? "checkmark" : tile.blocked ? "gearshape" : "hand.raised"
            enabled: !tile.allowed
            onClicked: tile.activated()
            Accessible.name: tile.allowed ? tile.name + qsTr(" allowed") : tile.buttonTitle + ": " + tile.name
        }
    }
}
