import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The check box of a setting: a small rounded box, filled with the accent fill and ticked when
// on, and its label beside it.
T.CheckBox {
    id: control

    implicitWidth: implicitIndicatorWidth + spacing + implicitContentWidth
    implicitHeight: Math.max(implicitIndicatorHeight, implicitContentHeight)
    spacing: 8
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        y: (control.height - height) / 2
        radius: 4
        color: control.checked ? VornTokens.semantic.accentFill : VornTokens.flat.buttonFill
        // An empty box's edge must stand out 3:1 from the ground, as a control's outline needs:
        // a hairline border colour is all but invisible on the light page.
        border.width: control.checked ? 0 : 1
        border.color: VornTokens.semantic.textTertiary
        VornSymbol {
            anchors.centerIn: parent
            visible: control.checked
            symbol: "checkmark"
            size: 11
            color: VornTokens.semantic.textOnAccent
        }
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 4 }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: VornTokens.typography.body
        color: VornTokens.semantic.textPrimary
        verticalAlignment: Text.AlignVCenter
    }
}
