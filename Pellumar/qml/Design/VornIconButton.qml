import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Pellumar.Design

// The small square icon button beside list items and code lines (copy, remove): a symbol on a
// muted keycap. It takes 44 × 32 in a layout while its 44 × 44 click area reaches 6 beyond that
// above and below.
T.AbstractButton {
    id: control

    property string systemImage: "circle"
    property string label: ""
    property bool isDanger: false
    readonly property bool active: control.down || control.hovered

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: 44
    implicitHeight: 32
    opacity: enabled ? 1 : 0.45
    containmentMask: QtObject {
        function contains(point: point): bool {
            return point.x >= 0 && point.x <= control.width && point.y >= -6 && point.y <= control.height + 6
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: label

    VornToolTip.text: control.label
    VornToolTip.visible: control.hovered && control.label.length > 0
    VornToolTip.delay: 600

    contentItem: Item {
        VornSymbol {
            anchors.centerIn: parent
            symbol: control.systemImage
            size: 12
            color: !control.active ? VornTokens.semantic.textSecondary
                 : control.isDanger ? VornTokens.semantic.danger
                 : VornTokens.semantic.textPrimary
        }
    }

    background: Item {
        VornKeycap {
            anchors.centerIn: parent
            width: 32
            height: 32
            kind: "muted"
            isPressed: control.down
            cornerRadius: 8
            isEnabled: control.enabled

            VornFocusRing {
                shown: control.visualFocus && control.enabled
                cornerRadius: 8
            }
        }
    }
}
