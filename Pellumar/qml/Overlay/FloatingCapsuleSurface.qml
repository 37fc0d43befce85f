import QtQuick
import Pellumar.Overlay
import Qt5Compat.GraphicalEffects
import Pellumar.Design

// The floating glass capsule at one of six screen positions; in review, with room enough, it
// opens into the review card.
Item {
    id: surface

    property QtObject view
    readonly property bool reduced: view.reducedMotion
    readonly property bool shown: view.shown
    readonly property bool cardOpen: view.floatingCardOpen
    readonly property string position: view.floatingPosition
    // The capsule's size once its springs settle: a fixed width where the view gives one, else its
    // content's.
    readonly property real restingWidth: view.floatingWidth >= 0 ? view.floatingWidth : content.implicitWidth + 16
    readonly property real restingHeight: view.floatingHeight
    // Where the capsule of that size sits at its position, 22 from the panel's edges.
    function placedX(width) {
        return position.endsWith("Left") ? 22 : position.endsWith("Right") ? surface.width - 22 - width
             : (surface.width - width) / 2
    }
    function placedY(height) { return position.startsWith("top") ? 22 : surface.height - 22 - height }
    // What the capsule (or the card) draws at rest; the window is cut to it where nothing
    // composites, and the shadow around it, black on black there, goes with the cut.
    readonly property var restingOutline: ({ shape: "capsule", x: placedX(restingWidth), y: placedY(restingHeight),
        width: restingWidth, height: restingHeight, radius: view.floatingRadius, fillet: 0 })

    // The room the capsule has inside the panel, for the card to open only when it fits.
    Item {
        id: room
        anchors.fill: parent
        anchors.margins: 22
        onHeightChanged: Qt.callLater(surface.view.setFloatingRoom, height)
        Component.onCompleted: Qt.callLater(surface.view.setFloatingRoom, height)
    }

    Item {
        id: holder
        width: capsule.width
        height: capsule.height
        x: surface.placedX(width)
        y: surface.placedY(height)
        scale: surface.shown || surface.reduced ? 1 : 0.9
        opacity: surface.shown ? 1 : 0
        Behavior on scale { OverlaySpring { response: surface.shown ? 0.3 : 0.2; dampingFraction: surface.shown ? 0.85 : 1; reduced: surface.reduced; reducedSpan: 0.1 } }
        Behavior on opacity { OverlaySpring { response: surface.shown ? 0.3 : 0.2; reduced: surface.reduced } }
        layer.enabled: !surface.reduced && (!surface.shown || blurRadius > 0)
        property real blurRadius: surface.shown || surface.reduced ? 0 : 3
        Behavior on blurRadius { OverlaySpring { response: surface.shown ? 0.3 : 0.2 } }
        layer.effect: FastBlur { radius: holder.blurRadius }

        DropShadow {
            anchors.fill: capsule
            source: shadowShape
            color: Qt.rgba(0, 0, 0, surface.cardOpen ? 0.34 : 0.28)
            radius: surface.cardOpen ? 18 : 10
            samples: 1 + 2 * radius
            verticalOffset: surface.cardOpen ? 8 : 4
        }
        Rectangle {
            id: shadowShape
            anchors.fill: capsule
            radius: capsule.radius
            visible: false
            color: "black"
        }

        Rectangle {
            id: capsule
            objectName: "overlayCapsule"
            width: surface.restingWidth
            height: surface.restingHeight
            radius: surface.view.floatingRadius
            color: VornTokens.glass.hudSurfaceTint
            clip: true
            Behavior on width { enabled: !surface.reduced && (surface.view.floatingGrownAnimated || surface.view.floatingCardAnimated); OverlaySpring { response: surface.view.floatingCardAnimated ? 0.5 : 0.3; dampingFraction: surface.view.floatingCardAnimated ? 0.8 : 0.85; inPoints: true } }
            Behavior on height { enabled: !surface.reduced; OverlaySpring { response: 0.3; dampingFraction: 0.9; inPoints: true } }

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                visible: surface.view.plateShown
                color: plate.face
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.1)
            }
            // A collapsed capsule shows the centre of a plate laid out at the full width.
            OverlayPlate {
                id: plate
                view: surface.view
                readonly property real fullWidth: surface.view.floatingFullWidth
                width: Math.max(capsule.width, fullWidth) - 2
                height: capsule.height - 2
                x: (capsule.width - width) / 2
                y: 1
                reveal: capsule.width - 2
                designHeight: 42
            }
            OverlayPhaseContent {
                id: content
                view: surface.view
                anchors.fill: parent
                anchors.leftMargin: surface.cardOpen ? 16 : 8
                anchors.rightMargin: surface.cardOpen ? 16 : 8
                anchors.topMargin: surface.cardOpen ? 14 : 8
                anchors.bottomMargin: surface.cardOpen ? 14 : 8
            }
        }
    }
}
