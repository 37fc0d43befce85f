import QtQuick
import QtQuick.Shapes
import Pellumar.Design

// A rounded square in a gradient with a white symbol on it; decorative, so hidden from
// assistive technologies (the control that holds it carries the label).
Item {
    id: tile

    property string systemImage: "circle"
    // A gradient of VornTokens.gradient: stops, start and end point in unit coordinates.
    property var gradient: VornTokens.gradient.indigo
    property real size: 30
    readonly property real cornerRadius: VornTokens.gradientTileCornerRadius(size)
    readonly property real symbolSide: VornTokens.gradientTileSymbolSide(size)

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Shape {
        anchors.fill: parent
        antialiasing: true
        // Multisampling smooths the corners on the GPU renderers. The software renderer draws
        // shapes antialiased on its own and, at a scale above 1, leaves a layered shape blank.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4

        ShapePath {
            id: outline
            readonly property real r: Math.min(tile.cornerRadius, tile.size / 2)
            readonly property real s: tile.size
            strokeColor: "transparent"
            strokeWidth: 0
            fillGradient: LinearGradient {
                x1: tile.gradient.startX * tile.size
                y1: tile.gradient.startY * tile.size
                x2: tile.gradient.endX * tile.size
                y2: tile.gradient.endY * tile.size
                GradientStop { position: 0; color: tile.gradient.stops[0] }
                GradientStop {
                    position: 0.5
                    color: tile.gradient.stops.length > 2 ? tile.gradient.stops[1]
                         : Qt.rgba((tile.gradient.stops[0].r + tile.gradient.stops[1].r) / 2,
                                   (tile.gradient.stops[0].g + tile.gradient.stops[1].g) / 2,
                                   (tile.gradient.stops[0].b + tile.gradient.stops[1].b) / 2, 1)
                }
                GradientStop { position: 1; color: tile.gradient.stops[tile.gradient.stops.length - 1] }
            }
            startX: outline.r; startY: 0
            PathLine { x: outline.s - outline.r; y: 0 }
            PathArc { x: outline.s; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.s; y: outline.s - outline.r }
            PathArc { x: outline.s - outline.r; y: outline.s; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.r; y: outline.s }
            PathArc { x: 0; y: outline.s - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0; y: outline.r }
            PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
        }
    }

    // The symbol's shadow: black at 20 %, half a point down.
    VornSymbol {
        x: (tile.size - width) / 2
        y: (tile.size - height) / 2 + 0.5
        symbol: tile.systemImage
        size: tile.symbolSide
        color: Qt.rgba(0, 0, 0, 0.2)
    }
    VornSymbol {
        anchors.centerIn: parent
        symbol: tile.systemImage
        size: tile.symbolSide
        color: "white"
    }
}
