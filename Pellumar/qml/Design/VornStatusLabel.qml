import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A short status in lower case led by a dot that pulses while the work runs (unless the desktop
// asks for less motion when the label appears), and only while the label is on screen: a pulse
// behind a hidden label would still ask its window for a frame at every step. Read out
// unchanged, without the dot.
RowLayout {
    id: label

    property string text: ""
    property color tint: VornTokens.semantic.accent
    property bool pulses: false
    // Kept as written where the label stands among capitalised statuses (the Transcribe queue's
    // "Waiting", "Done"), so that one of them does not look like a fragment.
    property bool lowerCase: true
    // Whether the label pulsed when it came on screen.
    property bool pulsing: false

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        id: dot
        width: 6
        height: 6
        radius: 3
        color: label.tint
        SequentialAnimation on opacity {
            id: pulse
            running: label.pulsing && label.visible
            // Stopped midway, the dot shows whole again.
            onStopped: dot.opacity = 1
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.35; duration: 900; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.35; to: 1; duration: 900; easing.type: Easing.InOutQuad }
        }
    }
    Text {
        Layout.fillWidth: true
        text: label.lowerCase ? label.text.toLowerCase() : label.text
        maximumLineCount: 1
        elide: Text.ElideRight
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
    }
    // Checked once, when the label comes on screen.
    Component.onCompleted: pulsing = pulses && !VornTokens.reduceMotion
}
