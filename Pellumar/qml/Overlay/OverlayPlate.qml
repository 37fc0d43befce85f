import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// The large dot plate in the mode and with the lettering the phase gives it; it fades in and out
// with the plate.
VornDotMatrixView {
    id: plate

    property QtObject view

    model: view ? view.audioLevel : null
    mode: view && view.plateMode !== "" ? view.plateMode : "voice"
    columns: 0
    rows: 0
    pitch: 3.2
    dotSize: 2.2
    tint: VornTokens.semantic.textPrimary
    glow: VornTokens.semantic.accent
    alarmTint: VornTokens.semantic.danger
    reduceMotion: view ? view.reducedMotion : false
    active: view ? view.plateActive : false
    message: view ? view.plateMessage : ""
    opacity: view && view.plateShown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: plate.view && plate.view.reducedMotion ? 160 : 250; easing.type: Easing.OutCubic } }
    Accessible.ignored: true
}
