import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// A status label in the phase's tint and, while the live phase transcribes, the working strip.
RowLayout {
    id: row

    property QtObject view

    spacing: 10

    VornStatusLabel {
        text: row.view.statusText
        tint: VornTokens.semantic[row.view.statusTint] || VornTokens.semantic.accent
        pulses: row.view.statusPulses
        Layout.alignment: Qt.AlignVCenter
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
