import QtQuick
import QtQuick.Shapes

// The shape of a chart on the Insights page: its paths, drawn smooth, and kept inside the page's
// scroll area by every renderer. Qt Quick's software renderer (which some desktops run Qt Quick
// on) paints a Shape that lies wholly outside its clip with no clip at all: a chart scrolled up
// under the page header drew over the header. (One that is partly in view is clipped as it
// should be.) There the shape is not drawn while it is wholly out of the scroll area's view.
Item {
    id: frame

    default property alias paths: shape.data
    // The nearest scroll area around the chart, found once the chart is placed in the page.
    property Item viewport: null
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool inView: {
        if (!viewport) return true;
        // Read so that the answer follows the scrolling and the page's layout.
        viewport.contentY; viewport.contentX; viewport.contentHeight; viewport.width; viewport.height;
        frame.x; frame.y; frame.width; frame.height;
        const at = frame.mapToItem(viewport, 0, 0);
        return at.y < viewport.height && at.y + frame.height > 0 && at.x < viewport.width && at.x + frame.width > 0;
    }

    Component.onCompleted: {
        for (let p = frame.parent; p; p = p.parent) {
            if (p instanceof Flickable) {
                frame.viewport = p;
                break;
            }
        }
    }

    Shape {
        id: shape
        anchors.fill: parent
        visible: !frame.software || frame.inView
        antialiasing: true
    }
}
