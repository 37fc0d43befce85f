import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// The island that grows out of the camera housing: from the housing's size and a 30-pt plate it
// springs open to the content's width, and closes back into the housing.
Item {
    id: surface

    property QtObject view
    readonly property bool reduced: view.reducedMotion
    readonly property bool shown: view.shown
    property real grow: view.islandGrow
    property real field: view.islandField

    function follow() {
        const animation = view.islandAnimation
        for (const [name, target] of [["grow", view.islandGrow], ["field", view.islandField]]) {
            const spring = name === "grow" ? growSpring : fieldSpring
            if (surface[name] === target && !spring.running) continue
            spring.stop()
            if (animation === "none") {
                surface[name] = target
            } else {
                spring.response = animation === "exit" ? 0.2 : 0.3
                spring.dampingFraction = animation === "exit" ? 1 : 0.85
                spring.to = target
                spring.start()
            }
        }
    }
    Connections { target: surface.view; function onIslandChanged() { surface.follow() } }
    OverlaySpring { id: growSpring; target: surface; property: "grow" }
    OverlaySpring { id: fieldSpring; target: surface; property: "field" }

    NotchIslandLayout {
        id: layout
        grow: surface.grow
        field: surface.field
        contentWidth: surface.contentWidth
        housingWidth: surface.view.housingWidth
        housingHeight: surface.view.housingHeight
        openHeight: surface.height - 8
        showsField: surface.view.plateShown
    }
    readonly property real restingContentWidth: view.capsuleWidth > 0 ? view.capsuleWidth : width - 32
    property real contentWidth: restingContentWidth
    Behavior on contentWidth { enabled: !surface.reduced; OverlaySpring { response: 0.3; dampingFraction: 0.9; inPoints: true } }

    // The island once its springs reach the view's openness and width; the window is cut to it
    // where nothing composites.
    NotchIslandLayout {
        id: restingLayout
        grow: surface.view.islandGrow
        field: surface.view.islandField
        contentWidth: surface.restingContentWidth
        housingWidth: surface.view.housingWidth
        housingHeight: surface.view.housingHeight
        openHeight: surface.height - 8
        showsField: surface.view.plateShown
    }
    // Centred as a horizontal-centre anchor places an item, on a whole pixel: the island and its
    // outline at rest share it.
    function half(length) { return Math.trunc(length) % 2 ? (length + 1) / 2 : length / 2 }
    function centredX(width) { return half(surface.width) - half(width) }
    readonly property var restingOutline: ({ shape: "island", x: centredX(restingLayout.width), y: 0,
        width: restingLayout.width, height: restingLayout.height, radius: restingLayout.radius,
        fillet: restingLayout.fillet })

    Item {
        id: island
        x: surface.centredX(width)
        width: layout.width
        height: layout.height
        clip: true

        NotchIslandShape {
            anchors.fill: parent
            radius: layout.radius
            fillet: layout.fillet
            color: "black"
        }
        Item {
            id: faded
            anchors.fill: parent
            opacity: surface.shown ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: surface.reduced ? 120 : (surface.shown ? 300 : 200); easing.type: Easing.OutCubic } }

            OverlayPlate {
                view: surface.view
                x: (island.width - width) / 2
                y: layout.plateTop
                width: layout.plateWidth
                height: 26
                reveal: layout.revealWidth
                cornerRadius: 11
            }
            OverlayPhaseContent {
                view: surface.view
                x: (island.width - surface.contentWidth) / 2 + 8
                y: surface.view.housingHeight
                width: surface.contentWidth - 16
                height: Math.max(layout.openHeight - surface.view.housingHeight, 0) - 6
            }
        }
    }
}
