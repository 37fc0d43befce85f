import QtQuick
import Pellumar.Design

// The key of the month grid's shades: "Less", the well and the four heat colours, "More".
// Decorative, so hidden from assistive technology.
Row {
    spacing: 4
    Accessible.ignored: true

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Less")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
    Repeater {
        model: 5
        Rectangle {
            required property int index
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 3
            color: VornTokens.heat[index]
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("More")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
}
