import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Pellumar.Design

// One level of the formatting picker: a dark preview of a spoken sentence as that level types
// it, then the level's symbol, name and tagline. Only the selected card glows and has the accent
// outline. The content (a map of the page model's levelCards) decides every text.
VornPressButton {
    id: card

    required property var level
    readonly property bool selected: level.selected
    readonly property bool reduceMotion: VornTokens.reduceMotion
    // 0 at rest, 1 when selected: the border, glow and symbol follow it.
    property real selection: selected ? 1 : 0
    Behavior on selection {
        enabled: !card.reduceMotion
        NumberAnimation { duration: 280; easing.type: Easing.OutCubic }
    }

    objectName: "levelCard-" + level.mode
    cornerRadius: 14
    text: level.accessibleName
    Accessible.checkable: true
    Accessible.checked: selected
    implicitWidth: 160
    implicitHeight: body.implicitHeight

    // Behind everything: the well that casts the selected card's glow.
    DropShadow {
        z: -2
        anchors.fill: glowShape
        source: glowShape
        radius: 12
        samples: 25
        color: VornTokens.glass.glow
        opacity: card.selection
        visible: opacity > 0
    }
    Rectangle {
        id: glowShape
        z: -3
        anchors.fill: parent
        radius: 14
        color: VornTokens.insights.well
        visible: false
    }

    background: Rectangle {
        radius: 14
        color: VornTokens.insights.well
    }

    contentItem: Item {
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: 0

            // The preview: the dark desktop with the sentence on a glass chip.
            Item {
                id: preview
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(96, chip.implicitHeight + 24)
                Shape {
                    anchors.fill: parent
                    antialiasing: true
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        id: previewPath
                        readonly property real w: preview.width
                        readonly property real h: preview.height
                        // The card's corners above, the preview's own below.
                        readonly property real top: 14
                        readonly property real bottom: 8
                        readonly property var g: VornTokens.gradient.hudPreview
                        strokeColor: "transparent"
                        strokeWidth: 0
                        fillGradient: LinearGradient {
                            x1: previewPath.g.startX * previewPath.w
                            y1: previewPath.g.startY * previewPath.h
                            x2: previewPath.g.endX * previewPath.w
                            y2: previewPath.g.endY * previewPath.h
                            GradientStop { position: 0; color: previewPath.g.stops[0] }
                            GradientStop { position: 0.5; color: previewPath.g.stops[1] }
                            GradientStop { position: 1; color: previewPath.g.stops[previewPath.g.stops.length - 1] }
                        }
                        startX: previewPath.top; startY: 0
                        PathLine { x: previewPath.w - previewPath.top; y: 0 }
                        PathArc { x: previewPath.w; y: previewPath.top; radiusX: previewPath.top; radiusY: previewPath.top }
                        PathLine { x: previewPath.w; y: previewPath.h - previewPath.bottom }
                        PathArc { x: previewPath.w - previewPath.bottom; y: previewPath.h; radiusX: previewPath.bottom; radiusY: previewPath.bottom }
                        PathLine { x: previewPath.bottom; y: previewPath.h }
                        PathArc { x: 0; y: previewPath.h - previewPath.bottom; radiusX: previewPath.bottom; radiusY: previewPath.bottom }
                        PathLine { x: 0; y: previewPath.top }
                        PathArc { x: previewPath.top; y: 0; radiusX: previewPath.top; radiusY: previewPath.top }
                    }
                }
                Rectangle {
                    id: chip
                    anchors.centerIn: parent
                    readonly property real room: preview.width - 24
                    width: Math.min(implicitWidth, room)
                    implicitWidth: sample.implicitWidth * sample.scale + 20
                    implicitHeight: sampleMetrics.height + 16
                    height: implicitHeight
                    radius: 10
                    color: VornTokens.glass.hudTint
                    Text {
                        id: sample
                        objectName: "sample"
                        anchors.centerIn: parent
                        text: card.level.sample
                        // One line: a sentence too wide shrinks down to 0.7 of its size.
                        scale: Math.max(0.7, Math.min(1, (chip.room - 20) / Math.max(1, implicitWidth)))
                        elide: Text.ElideNone
                        maximumLineCount: 1
                        font.pixelSize: card.level.verbatim ? 11 : 13
                        font.weight: card.level.strong ? Font.DemiBold : Font.Normal
                        color: card.level.verbatim ? VornTokens.semantic.textSecondary : VornTokens.semantic.textPrimary
                    }
                    TextMetrics { id: sampleMetrics; font: sample.font; text: sample.text }
                    clip: true
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 6
                RowLayout {
                    spacing: 8
                    VornSymbol {
                        symbol: card.level.icon
                        size: 12
                        color: card.selection > 0.5 ? VornTokens.semantic.accent : VornTokens.semantic.textSecondary
                    }
                    Text {
                        text: card.level.title
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: card.level.tagline
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
        // The outline, drawn inside the card: accent and 2 wide when selected, a hairline otherwise.
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: card.selected ? 2 : 1
            border.color: Qt.rgba(
                VornTokens.insights.cardBorder.r + (VornTokens.semantic.accentFill.r - VornTokens.insights.cardBorder.r) * card.selection,
                VornTokens.insights.cardBorder.g + (VornTokens.semantic.accentFill.g - VornTokens.insights.cardBorder.g) * card.selection,
                VornTokens.insights.cardBorder.b + (VornTokens.semantic.accentFill.b - VornTokens.insights.cardBorder.b) * card.selection,
                VornTokens.insights.cardBorder.a + (VornTokens.semantic.accentFill.a - VornTokens.insights.cardBorder.a) * card.selection)
            Accessible.ignored: true
        }
    }
}
