import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The design system's tool tip: primary text in caption type on the raised surface of the
// popovers, wrapped at 280, above the control it names. One per engine, shared by every control
// through the attached VornToolTip (text, visible, delay); the style's yellow square tip never shows.
T.ToolTip {
    id: control

    x: (parent ? (parent.width - implicitWidth) / 2 : 0)
    y: -implicitHeight - 4
    implicitWidth: Math.min(280, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    margins: 6
    topPadding: 5
    bottomPadding: 5
    leftPadding: 8
    rightPadding: 8
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        objectName: "toolTipText"
        text: control.text
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textPrimary
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        radius: 6
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: VornTokens.controlDuration }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: VornTokens.controlDuration }
    }
}
