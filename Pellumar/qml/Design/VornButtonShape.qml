import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The shape both text-button styles draw: the label on one line at its full width, 13 either
// side, `faceHeight` high (and at least `minWidth` wide when one is given) on a keycap, with the
// focus ring just outside. Clicks land anywhere in a band at least 44 high around the face,
// while the button lays out only `faceHeight` high. Disabled, it shows at 45 %. A `systemImage`
// leads the label, 6 before it, inside the same padding.
T.Button {
    id: control

    property string keycapKind: "muted"
    property color labelColor: VornTokens.semantic.textPrimary
    // No minimum when 0.
    property real minWidth: 0
    property real faceHeight: 32
    property string systemImage: ""
    readonly property real symbolSize: 12
    readonly property real hitHeight: Math.max(44, faceHeight)

    implicitWidth: Math.max(minWidth, label.implicitWidth + leftPadding + rightPadding)
    implicitHeight: faceHeight
    leftPadding: systemImage !== "" ? 13 + symbolSize + 6 : 13
    rightPadding: 13
    topPadding: 0
    bottomPadding: 0
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    containmentMask: QtObject {
        function contains(point: point) : bool {
            const overhang = (control.hitHeight - control.height) / 2;
            return point.x >= 0 && point.x <= control.width && point.y >= -overhang && point.y <= control.height + overhang;
        }
    }

    contentItem: Text {
        id: label
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        font: VornTokens.typography.button
        color: control.labelColor
    }
    VornSymbol {
        visible: control.systemImage !== ""
        symbol: control.systemImage
        size: control.symbolSize
        color: control.labelColor
        x: 13
        z: 1
        anchors.verticalCenter: parent.verticalCenter
    }
    background: VornKeycap {
        kind: control.keycapKind
        isPressed: control.down
        isEnabled: true
        cornerRadius: 8
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 8 }
    }
}
