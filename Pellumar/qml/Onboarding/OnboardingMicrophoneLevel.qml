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
    Accessible.role: Accessible.ProgressBar
    Accessible.name: label

    VornSymbol { symbol: "mic.fill"; size: 12; color: VornTokens.semantic.accent }
    VornProgressBar {
        Layout.preferredWidth: 100
        Layout.maximumWidth: 100
        Layout.fillWidth: false
        value: level.value
        Accessible.ignored: true
    }
    Text {
        text: qsTr("Listening…")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
        Accessible.ignored: true
    }
}
