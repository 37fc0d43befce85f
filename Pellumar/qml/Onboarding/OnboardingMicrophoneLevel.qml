import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The microphone while a test dictation listens: its level as a bar, exactly as the recorder
// reports it.
RowLayout {
    id: level

    property real value: 0
    property string label: ""

    spacing: 8
    Layout.fillWidth: false
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label

    VornSymbol { symbol: "mic.fill"; size: 12; color: VornTokens.semantic.accent }
    // The bar is 100 wide whatever room the row is given.
    Item {
        implicitWidth: 100
        implicitHeight: meter.implicitHeight
        Layout.fillWidth: false
        VornProgressBar {
            id: meter
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            value: level.value
            Accessible.ignored: true
        }
    }
    Text {
        text: qsTr("Listening…")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
        Accessible.ignored: true
    }
}
