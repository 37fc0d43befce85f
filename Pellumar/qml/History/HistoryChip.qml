import QtQuick
import Pellumar.Design

// A capsule around a short row of content (a symbol and a word, as a rule).
Rectangle {
    id: chip

    default property alias content: row.data

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(22, row.implicitHeight + 8)
    radius: height / 2
    color: VornTokens.component.shortcutBackground
    border.width: 1
    border.color: VornTokens.semantic.borderStrong

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
    }
}
