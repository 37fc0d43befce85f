import QtQuick
import Pellumar.Design

// Holds one control and tells, while the pointer rests on it, why the control cannot be used.
// A disabled control takes no hover, so its holder takes it instead. No tip while `reason` is
// empty: the view model empties it whenever the control can be used.
Item {
    id: holder

    property string reason: ""
    readonly property Item control: children.length > 0 ? children[0] : null

    implicitWidth: control ? control.implicitWidth : 0
    implicitHeight: control ? control.implicitHeight : 0

    HoverHandler { id: hover }
    VornToolTip.text: reason
    VornToolTip.visible: hover.hovered && reason !== ""
    VornToolTip.delay: 300
}
