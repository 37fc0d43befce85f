import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The when card's grid: the hour of every other two-hour slot along the top, then one row per
// weekday in the locale's week order, its short name and twelve cells shaded by words. For
// assistive technology the grid is one element whose value is the peak. `when` is the page
// model's when map (slotLabels, rows, accessibleValue).
GridLayout {
    id: heatmap

    property var when: ({ slotLabels: [], rows: [], accessibleValue: "" })

    columns: 13
    columnSpacing: 4
    rowSpacing: 4
    // The rows one after the other, each its weekday's name ({ name }) and then its cells.
    readonly property var items: {
        var out = [];
        for (var r = 0; r < when.rows.length; ++r) {
            out.push({ name: when.rows[r].symbol });
            for (var c = 0; c < when.rows[r].cells.length; ++c) out.push(when.rows[r].cells[c]);
        }
        return out;
    }

    Accessible.role: Accessible.Table
    Accessible.name: qsTr("Words by day and time")
    Accessible.description: when.accessibleValue

    Item { Layout.preferredWidth: 32; Layout.preferredHeight: 1 }
    LayoutRepeater {
        model: heatmap.when.slotLabels
        Item {
            required property var modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            Layout.preferredHeight: label.implicitHeight
            // The label keeps its natural width and may reach over the next, empty, column.
            Text {
                id: label
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.modelData
                font.pixelSize: 10
                color: VornTokens.semantic.textTertiary
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
        }
    }
    LayoutRepeater {
        model: heatmap.items
        Item {
            id: slot
            required property var modelData
            readonly property bool isName: modelData.name !== undefined
            Layout.fillWidth: !isName
            Layout.preferredWidth: isName ? 32 : 10
            Layout.preferredHeight: 20
            Text {
                visible: slot.isName
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                text: slot.isName ? slot.modelData.name : ""
                font.pixelSize: 11
                color: VornTokens.semantic.textTertiary
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Rectangle {
                visible: !slot.isName
                anchors.fill: parent
                radius: 4
                color: VornTokens.heat[slot.isName ? 0 : Math.max(0, Math.min(4, slot.modelData.level))]
                HoverHandler { id: hover }
                VornToolTip.text: slot.isName ? "" : slot.modelData.tooltip
                VornToolTip.visible: hover.hovered
                VornToolTip.delay: 500
            }
        }
    }
}
