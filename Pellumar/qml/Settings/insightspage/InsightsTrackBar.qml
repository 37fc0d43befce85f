import QtQuick
import Pellumar.Design

// One chart bar: a capsule track of the full height with the value's capsule standing on it,
// never shorter than it is wide; without a level only the track shows.
Item {
    id: bar

    // A fraction of the full height, or undefined for an unknown value.
    property var level: undefined
    property color hue: VornTokens.insights.blueBright
    readonly property bool known: level !== undefined && level !== null

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: VornTokens.insights.barTrack
    }
    Rectangle {
        visible: bar.known
        width: bar.width
        height: bar.known ? Math.max(bar.width, bar.height * Math.min(Math.max(bar.level, 0), 1)) : 0
        anchors.bottom: parent.bottom
        radius: width / 2
        color: bar.hue
    }
}
