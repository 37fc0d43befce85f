import QtQuick
import QtQuick.Layouts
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
        // The design system's critically damped spring of a control.
        NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing }
    }

    objectName: "levelCard-" + level.mode
    cornerRadius: 14
    text: level.accessibleName
    Accessible.checkable: true
    Accessible.checked: selected
    implicitWidth: 160
    implicitHeight: body.implicitHeight

    // Behind everything: the selected card's glow, 12 out from its edge and fading.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            readonly property real spread: 3 * (index + 1)
            z: -2
            x: -spread
            y: -spread
            width: card.width + 2 * spread
            height: card.height + 2 * spread
            radius: 14 + spread
            color: "transparent"
            border.width: 3
            border.color: VornTokens.glass.glow
            opacity: card.selection * 0.55 * (1 - index / 4)
            visible: opacity > 0
            Accessible.ignored: true
        }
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
                // The gradient runs from the top-leading to the bottom-trailing corner; the top
                // corners follow the card's, the bottom ones are the preview's own.
                Canvas {
                    id: backdrop
                    anchors.fill: parent
                    readonly property var g: VornTokens.gradient.hudPreview
                    onWidthChanged: requestPaint()
                    onHeightChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d");
                        const w = width, h = height, top = 14, bottom = 8;
                        ctx.reset();
                        const fill = ctx.createLinearGradient(g.startX * w, g.startY * h, g.endX * w, g.endY * h);
                        for (let i = 0; i < g.stops.length; ++i)
                            fill.addColorStop(g.stops.length > 1 ? i / (g.stops.length - 1) : 0, g.stops[i]);
                        ctx.fillStyle = fill;
                        ctx.beginPath();
                        ctx.moveTo(top, 0);
                        ctx.lineTo(w - top, 0);
                        ctx.arcTo(w, 0, w, top, top);
                        ctx.lineTo(w, h - bottom);
                        ctx.arcTo(w, h, w - bottom, h, bottom);
                        ctx.lineTo(bottom, h);
                        ctx.arcTo(0, h, 0, h - bottom, bottom);
                        ctx.lineTo(0, top);
                        ctx.arcTo(0, 0, top, 0, top);
                        ctx.closePath();
                        ctx.fill();
                    }
                }
                Rectangle {
                    id: chip
                    // 12 outside the chip on either side, 10 inside.
                    readonly property real room: Math.max(0, preview.width - 24)
                    // A sentence too wide shrinks down to 0.7 of its size; past that it is cut short.
                    readonly property real fit: Math.max(0.7, Math.min(1, (room - 20) / Math.max(1, sampleMetrics.advanceWidth)))
                    anchors.centerIn: parent
                    width: Math.min(room, sampleMetrics.advanceWidth * fit + 20)
                    height: sampleMetrics.height * fit + 16
                    implicitHeight: height
                    radius: 10
                    color: VornTokens.glass.hudTint
                    clip: true
                    Text {
                        id: sample
                        objectName: "sample"
                        anchors.centerIn: parent
                        width: Math.max(0, (chip.width - 20) / chip.fit)
                        scale: chip.fit
                        text: card.level.sample
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: card.level.verbatim ? 11 : 13
                        font.weight: card.level.strong ? Font.DemiBold : Font.Normal
                        color: card.level.verbatim ? VornTokens.inDark.semantic.textSecondary : VornTokens.inDark.semantic.textPrimary
                    }
                    TextMetrics { id: sampleMetrics; font: sample.font; text: sample.text }
                }
            }

            // A column, not a layout: the tagline's height follows the card's width, and a layout
            // within the card's layout can keep the height it measured at an earlier width.
            Column {
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 6
                RowLayout {
                    width: parent.width
                    spacing: 8
                    VornSymbol {
                        symbol: card.level.icon
                        size: 12
                        color: card.selection > 0.5 ? VornTokens.semantic.accent : VornTokens.semantic.textSecondary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: card.level.title
                        elide: Text.ElideRight
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                }
                Text {
                    width: parent.width
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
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
