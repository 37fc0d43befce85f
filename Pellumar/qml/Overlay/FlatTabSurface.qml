import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// The notch style over a screen without a camera housing: a black tab hanging from the top edge,
// its bottom corners rounded, sliding down into place when the overlay shows.
Item {
    id: surface

    property QtObject view
    readonly property bool shown: view.shown
    readonly property bool reduced: view.reducedMotion
    // Showing springs down with a little bounce; hiding leaves quickly; reduced motion only eases.
    readonly property real motion: shown ? 0.46 : 0.2
    readonly property real damping: shown ? 0.68 : 1
    // Without a published width the tab takes its content's width; the review's editor takes all
    // there is. The tab springs to it.
    readonly property real restingWidth: surface.view.capsuleWidth > 0 ? surface.view.capsuleWidth
        : surface.view.contentKind === "review" ? surface.width : content.implicitWidth + 16
    readonly property real cornerRadius: 18
    // Centred as a horizontal-centre anchor places an item, on a whole pixel: the tab and its
    // outline at rest share it.
    function half(length) { return Math.trunc(length) % 2 ? (length + 1) / 2 : length / 2 }
    function centredX(width) { return half(surface.width) - half(width) }
    // What the tab draws once its springs settle (the window is cut to it where nothing composites).
    readonly property var restingOutline: ({ shape: "tab", x: centredX(restingWidth), y: 0,
        width: restingWidth, height: surface.height, radius: cornerRadius, fillet: 0 })

    Item {
        id: tab
        objectName: "overlayTab"
        x: surface.centredX(width)
        width: surface.restingWidth
        height: surface.height
        y: surface.shown ? 0 : -54
        opacity: surface.shown ? 1 : 0
        transform: Scale { origin.x: tab.width / 2; origin.y: 0; xScale: surface.shown ? 1 : 0.82
            Behavior on xScale { OverlaySpring { response: surface.motion; dampingFraction: surface.damping; reduced: surface.reduced; reducedSpan: 0.18 } } }
        Behavior on width { enabled: !surface.reduced; OverlaySpring { response: 0.3; dampingFraction: 0.9; inPoints: true } }
        Behavior on y { OverlaySpring { response: surface.motion; dampingFraction: surface.damping; reduced: surface.reduced; reducedSpan: 54; inPoints: true } }
        Behavior on opacity { OverlaySpring { response: surface.motion; dampingFraction: 1; reduced: surface.reduced } }

        Rectangle {
            anchors.fill: parent
            radius: surface.cornerRadius
            color: "black"
            Rectangle { width: parent.width; height: parent.height / 2; color: "black" }
        }
        OverlayPlate {
            view: surface.view
            anchors.fill: parent
            anchors.margins: 1
            squareTop: true
        }
        OverlayPhaseContent {
            id: content
            view: surface.view
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 6
            anchors.bottomMargin: 6
        }
    }
}
