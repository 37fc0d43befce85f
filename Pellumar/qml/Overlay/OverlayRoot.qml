import QtQuick
import Pellumar.Overlay

// The item the overlay window hosts; it fills the window and draws what the current phase shows
// on the surface its view state chooses: the island over a camera housing, the flat tab at the
// top of a screen without one, or the floating capsule.
Item {
    id: root

    // The overlay's state (OverlayPanelModel): overlayVisible, onScreen, phase, capsuleWidth,
    // floatingPosition, kind and reduceMotion.
    property QtObject overlay: null

    // What each phase shows (LivePreviewOverlayView); none draws nothing.
    property QtObject view: null

    anchors.fill: parent

    // What the surface draws at rest, for the window to be cut to where nothing composites; a
    // picture's root has no overlay to tell.
    readonly property var restingOutline: surfaceLoader.item ? surfaceLoader.item.restingOutline : ({})
    function reportOutline() {
        if (root.overlay && root.overlay.setRestingOutline) root.overlay.setRestingOutline(root.restingOutline)
    }
    onRestingOutlineChanged: reportOutline()
    Component.onCompleted: reportOutline()

    Loader {
        id: surfaceLoader
        anchors.fill: parent
        active: root.view !== null
        sourceComponent: {
            if (!root.view) return null
            switch (root.view.surface) {
            case "island": return island
            case "floatingCapsule": return floating
            default: return flatTab
            }
        }
    }

    Component { id: island; NotchIslandSurface { view: root.view } }
    Component { id: flatTab; FlatTabSurface { view: root.view } }
    Component { id: floating; FloatingCapsuleSurface { view: root.view } }
}
