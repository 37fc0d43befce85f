import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The on/off switch, small, tinted with the accent fill; its label is read, not drawn.
T.Switch {
    id: control

    property string label: ""

    implicitWidth: 32
    implicitHeight: 18
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked

    indicator: Rectangle {
        width: 32
        height: 18
        radius: 9
        color: control.checked ? VornTokens.semantic.accentFill : VornTokens.component.switchTrackOff
        Behavior on color { ColorAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing } }
        Rectangle {
            width: 14
            height: 14
            radius: 7
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing } }
        }
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 9 }
    }
}
