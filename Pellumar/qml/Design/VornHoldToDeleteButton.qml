import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A delete button that must be held for `holdDuration` seconds (pointer, or Space/Return while
// focused): a danger fill sweeps across while held and the deletion starts when it is full.
// `action` is run with a function to call with true (deleted) or false (failed).
Item {
    id: control

    property string label: ""
    property string doneLabel: ""
    property real holdDuration: 1.1
    property real minWidth: 0
    property var action: function(finish) { finish(true) }
    readonly property alias state: machine.state
    property real progress: 0

    implicitWidth: Math.max(minWidth, caption.implicitWidth + 26)
    implicitHeight: 44
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: machine.accessibleName
    Accessible.description: machine.accessibleHint
    Accessible.onPressAction: machine.accessibilityDelete()

    VornHoldToDeleteState {
        id: machine
        holdDuration: control.holdDuration
        enabled: control.enabled
        reduceMotion: VornTokens.reduceMotion
        label: control.label
        doneLabel: control.doneLabel
        onDeletionRequested: control.action(function(succeeded) { machine.finishDeletion(succeeded) })
        onChanged: control.followFill()
    }

    // The fill goes where the state says: at once, at constant speed over the hold, or easing
    // back out when the hold is let go.
    function followFill() {
        sweep.stop()
        runBack.stop()
        if (machine.fillCurve === "immediate" || machine.fillMilliseconds === 0) {
            progress = machine.fillTarget
            return
        }
        const animation = machine.fillCurve === "linear" ? sweep : runBack
        animation.to = machine.fillTarget
        animation.duration = machine.fillMilliseconds
        animation.start()
    }
    NumberAnimation { id: sweep; target: control; property: "progress"; easing.type: Easing.Linear }
    NumberAnimation { id: runBack; target: control; property: "progress"; easing: VornTokens.easeOut }

    Item {
        id: face
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 32

        VornKeycap {
            anchors.fill: parent
            kind: "muted"
            cornerRadius: 8
            isPressed: machine.keycapPressed
            isEnabled: control.enabled
        }
        HoldCaption {
            id: caption
            anchors.centerIn: parent
            // Under a full fill it is not seen, and a screen reader should not find it twice;
            // it keeps its size, which the button's width follows.
            opacity: control.progress < 1 ? 1 : 0
            // The danger hue does not read on the pressed face in the dark as it is.
            ink: VornTokens.keycapCaptionInk("muted", machine.keycapPressed, VornTokens.semantic.danger)
        }
        // The wipe: the danger fill with the caption in white, cut at the fill's trailing edge,
        // so the part under the fill turns white on danger and the rest stays danger on the keycap.
        Item {
            id: wipe
            width: face.width * control.progress
            height: face.height
            clip: true
            Rectangle {
                width: face.width
                height: face.height
                radius: 8
                color: VornTokens.semantic.dangerFill
                HoldCaption {
                    anchors.centerIn: parent
                    ink: VornTokens.semantic.textOnDanger
                }
            }
        }
        VornFocusRing { shown: control.activeFocus && control.enabled; cornerRadius: 8 }
    }

    component HoldCaption: RowLayout {
        property color ink
        spacing: 6
        // The indeterminate mini spinner while the deletion runs.
        VornSymbol {
            visible: machine.state === "deleting"
            symbol: "progress.spinner"
            size: 12
            color: parent.ink
            RotationAnimation on rotation {
                running: machine.state === "deleting"
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
            }
        }
        VornSymbol {
            visible: machine.symbol.length > 0
            symbol: machine.symbol.length > 0 ? machine.symbol : "circle"
            size: 12
            color: parent.ink
        }
        Text {
            text: machine.caption
            font: VornTokens.typography.button
            color: parent.ink
        }
    }

    MouseArea {
        anchors.fill: parent
        property point origin
        onPressed: (mouse) => { origin = Qt.point(mouse.x, mouse.y); control.forceActiveFocus(Qt.MouseFocusReason); machine.pointerMoved(0, 0) }
        onPositionChanged: (mouse) => machine.pointerMoved(mouse.x - origin.x, mouse.y - origin.y)
        onReleased: machine.pointerReleased()
        onCanceled: machine.pointerReleased()
    }
    Keys.onPressed: (event) => { event.accepted = machine.handleKey(event.key, true, event.isAutoRepeat) }
    Keys.onReleased: (event) => { event.accepted = machine.handleKey(event.key, false, event.isAutoRepeat) }
    Component.onDestruction: machine.leftScreen()
}
