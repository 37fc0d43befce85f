import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Pellumar.Design

// The rounded, filled and bordered box that holds the rows of a settings block. Its content
// stacks from the leading edge at full width, inset by `padding` on all sides, and, with
// `clipsContent`, is cut to the box's rounded outline (a row's hover fill never shows a square
// corner); the border takes no clicks.
Item {
    id: group

    property bool clipsContent: true
    property real padding: 0
    default property alias content: column.data
    // The rounded cut needs a shader; the software renderer draws none, so there the content is
    // cut to the box's rectangle instead of vanishing.
    readonly property bool cutsToOutline: clipsContent && GraphicsInfo.api !== GraphicsInfo.Software

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: VornTokens.flat.groupFill
    }
    Item {
        id: clipper
        objectName: "groupContent"
        anchors.fill: parent
        clip: group.clipsContent
        layer.enabled: group.cutsToOutline
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: clipper.width
                height: clipper.height
                radius: 12
            }
        }
        // Inset by place, not by a layout's margins: a padded card's content would otherwise be a
        // layout within a layout, which, built a little each frame, can keep for good a height
        // it measured before its width came.
        ColumnLayout {
            id: column
            x: group.padding
            y: group.padding
            width: Math.max(0, parent.width - 2 * group.padding)
            spacing: 0
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: VornTokens.increasedContrast ? VornTokens.semantic.borderStrong : VornTokens.flat.groupBorder
        Accessible.ignored: true
    }
}
