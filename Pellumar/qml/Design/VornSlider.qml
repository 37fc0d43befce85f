import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// A small continuous slider: a thin track filled with `tint` up to a round white knob.
T.Slider {
    id: control

    property color tint: VornTokens.semantic.accentFill
    property string label: ""

    implicitWidth: 160
    implicitHeight: 18
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Slider
    Accessible.name: label

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: control.availableWidth
        height: 4
        radius: 2
        color: VornTokens.flat.buttonFillPressed
        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: control.tint
        }
    }
    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        width: 14
        height: 14
        radius: 7
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.25)
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 7 }
    }
}
