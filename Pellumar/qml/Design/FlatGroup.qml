import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The rounded, filled and bordered box that holds the rows of a settings block. Its content
// stacks from the leading edge at full width; the border takes no clicks.
Item {
    id: group

    property bool clipsContent: true
    default property alias content: column.data

    Layout.fillWidth: true
    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: VornTokens.flat.groupFill
    }
    Item {
        id: clipper
        anchors.fill: parent
        // Qt Quick clips to the rectangle, not to the rounded outline.
        clip: group.clipsContent
        ColumnLayout {
            id: column
            width: parent.width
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
