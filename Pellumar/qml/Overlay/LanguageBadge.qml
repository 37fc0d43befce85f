import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// A short language label on a faint capsule, never cut or wrapped.
Rectangle {
    id: badge

    property string text: ""
    property string accessibleName: text

    implicitWidth: label.implicitWidth + 10
    implicitHeight: 16
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.16)
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font.pixelSize: 10
        font.weight: Font.Bold
        color: VornTokens.semantic.textPrimary
        Accessible.ignored: true
    }
}
