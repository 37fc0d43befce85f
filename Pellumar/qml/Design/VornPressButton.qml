import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// A button whose content draws its own look (cards, list rows, small glyph buttons): the whole
// rectangle takes clicks; it adds the focus ring, the disabled dimming and nothing else.
T.AbstractButton {
    id: control

    property real cornerRadius: 8

    focusPolicy: Qt.StrongFocus
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    VornFocusRing {
        shown: control.visualFocus && control.enabled
        cornerRadius: control.cornerRadius
    }
}
