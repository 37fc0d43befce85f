import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A thin bar for a fraction of work done, with an optional percentage; it starts at its value
// and glides to each new one. Read out as "N percent" of the value, fraction dropped.
RowLayout {
    id: bar

    property real value: 0
    property bool showsPercentage: false
    property real displayed: VornTokens.progressClamped(value)

    spacing: 8
    Layout.fillWidth: true
    Accessible.role: Accessible.ProgressBar
    Accessible.description: VornTokens.progressSpoken(value)

    Behavior on displayed {
        NumberAnimation {
            duration: VornTokens.glideDuration
            easing: VornTokens.reduceMotion ? VornTokens.easeOut : VornTokens.controlEasing
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: 2
        Rectangle { anchors.fill: parent; radius: 1; color: VornTokens.semantic.surfaceSunken }
        Rectangle { width: parent.width * bar.displayed; height: 2; radius: 1; color: VornTokens.semantic.accent }
    }
    Text {
        visible: bar.showsPercentage
        Layout.minimumWidth: 36
        horizontalAlignment: Text.AlignRight
        text: VornTokens.progressShown(bar.displayed)
        font: VornTokens.typography.captionStrong
        color: VornTokens.semantic.textSecondary
    }
}
