import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// A status label in the phase's tint, or, once the work is done, its symbol in the tint beside
// the words; while the live phase transcribes, the working strip.
RowLayout {
    id: row

    property QtObject view

    spacing: 10

    VornStatusLabel {
        visible: row.view.statusSymbol === ""
        text: row.view.statusText
        tint: VornTokens.semantic[row.view.statusTint] || VornTokens.semantic.accent
        pulses: row.view.statusPulses
        Layout.alignment: Qt.AlignVCenter
    }
    RowLayout {
        objectName: "doneStatus"
        visible: row.view.statusSymbol !== ""
        spacing: 6
        Layout.alignment: Qt.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: row.view.statusText

        VornSymbol {
            symbol: row.view.statusSymbol !== "" ? row.view.statusSymbol : "circle"
            size: 14
            color: VornTokens.semantic[row.view.statusTint] || VornTokens.semantic.success
            Layout.alignment: Qt.AlignVCenter
        }
        Text {
            text: row.view.statusText
            maximumLineCount: 1
            elide: Text.ElideRight
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textPrimary
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Accessible.ignored: true
        }
    }
    Item { Layout.fillWidth: true }
    VornDotMatrixView {
        visible: row.view.showsWorkingStrip
        model: row.view.audioLevel
        mode: "working"
        columns: 41
        rows: 3
        pitch: 3
        dotSize: 1.8
        tint: VornTokens.semantic.textPrimary
        glow: VornTokens.semantic.accent
        alarmTint: VornTokens.semantic.danger
        reduceMotion: row.view.reducedMotion
        active: true
        Layout.alignment: Qt.AlignVCenter
        Accessible.ignored: true
    }
}
