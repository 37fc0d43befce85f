import QtQuick
import Pellumar.Design

// A small tinted capsule with a short label: 20 tall, as wide as its text plus 12.
Rectangle {
    id: badge

    property string title: ""
    property color tint: VornTokens.semantic.accent

    implicitWidth: label.implicitWidth + 12
    implicitHeight: 20
    width: implicitWidth
    height: 20
    radius: 10
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.15)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.title
        color: badge.tint
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
