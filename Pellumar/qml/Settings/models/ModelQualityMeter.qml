import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One benchmark figure as a row of capsule segments filling from the leading edge, with an
// optional label. A fill below 0 means not measured: the segments are outlines only.
RowLayout {
    id: meter

    property string label: ""
    property real fill: -1
    property color tint: VornTokens.semantic.accent
    property bool showsLabel: true
    property int segments: 5
    // The label column, the same for every labelled meter so that stacked segments line up.
    readonly property real labelWidth: 58
    readonly property bool measured: fill >= 0
    // The tint as the segments draw it: a bright hue is deepened on a light row until it stands
    // out 3:1 (the Speed green is 1.9:1 on white).
    readonly property color ink: VornTokens.readableMark(tint, VornTokens.semantic.surface)

    spacing: 10
    Accessible.role: Accessible.Indicator
    Accessible.name: label
    Accessible.description: measured ? "" : "Not measured"

    Text {
        visible: meter.showsLabel
        Layout.preferredWidth: meter.labelWidth
        text: meter.label
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
        elide: Text.ElideRight
    }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 7
        Layout.minimumWidth: 40
    Row {
        id: track
        anchors.fill: parent
        spacing: 3
        readonly property real segmentWidth: meter.segments > 0 ? (width - spacing * (meter.segments - 1)) / meter.segments : 0
        Repeater {
            model: meter.segments
            Rectangle {
                required property int index
                readonly property real amount: meter.measured ? Math.max(0, Math.min(meter.fill * meter.segments - index, 1)) : 0
                width: track.segmentWidth
                height: 7
                radius: 3.5
                color: meter.measured ? VornTokens.insights.grid : "transparent"
                border.width: meter.measured ? 0 : 1
                // Unmeasured, the outlines are all the meter shows, so they are drawn to be seen
                // (3:1 on the row), where the grid's hairline would all but vanish on white.
                border.color: VornTokens.semantic.textTertiary
                Rectangle {
                    visible: parent.amount > 0
                    width: parent.width * parent.amount
                    height: parent.height
                    radius: parent.radius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(meter.ink.r, meter.ink.g, meter.ink.b, 0.75) }
                        GradientStop { position: 1; color: meter.ink }
                    }
                }
            }
        }
    }
}
}
