import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A failed step's message, under the step: the warning symbol and the message, which wraps but
// is never cut. It has no close control; it goes when the caller stops showing it.
Rectangle {
    id: banner

    property string message: ""
    // The danger hue, made readable on the banner's tint: over the raised surface, which is as dark
    // as the light pages the banner sits on and lighter than the dark ones.
    readonly property color ink: VornTokens.readableInk(VornTokens.semantic.danger, Qt.tint(VornTokens.semantic.surfaceRaised, color))

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(30, row.implicitHeight + 14)
    radius: 8
    color: Qt.rgba(VornTokens.semantic.danger.r, VornTokens.semantic.danger.g, VornTokens.semantic.danger.b, 0.1)
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 9

        VornSymbol {
            Layout.alignment: Qt.AlignVCenter
            symbol: "exclamationmark.triangle.fill"
            size: 11
            color: VornTokens.semantic.danger
        }
        Text {
            Layout.fillWidth: true
            text: banner.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: banner.ink
        }
    }
}
