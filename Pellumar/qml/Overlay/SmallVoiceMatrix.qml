import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// The 5 × 5 voice matrix that leads the listening row, in a 16 × 16 frame.
Item {
    id: frame

    property QtObject view

    implicitWidth: 16
    implicitHeight: 16

    VornDotMatrixView {
        anchors.centerIn: parent
        model: frame.view ? frame.view.audioLevel : null
        mode: "voice"
        columns: 5
        rows: 5
        pitch: 3.2
        dotSize: 2.2
        tint: VornTokens.semantic.textPrimary
        glow: VornTokens.semantic.accent
        alarmTint: VornTokens.semantic.danger
        reduceMotion: frame.view ? frame.view.reducedMotion : false
        active: true
        Accessible.ignored: true
    }
}
