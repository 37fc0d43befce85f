import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The voice or formatting models: the header with the count of those on this computer, then a
// titled group each of those on this computer, those available to download and those this
// computer cannot run, each only when it holds a model.
ColumnLayout {
    id: section

    property string title: ""
    property string info: ""
    property int installedCount: 0
    property var groups: []
    required property QtObject page

    visible: groups.length > 0
    spacing: 8

    FlatSectionHeader {
        title: section.title
        info: section.info
        Text {
            visible: section.installedCount > 0
            text: section.installedCount + " on this computer"
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
    }
    // Counted rather than handed the lists: a new state (a download's progress) updates the rows
    // in place instead of building them again.
    // Each group a column, not a layout: its rows' heights follow the page's width, and a layout
    // within the section's, built a little each frame, can keep the height it measured before
    // its rows had their width, for good (the list cut short under its title).
    LayoutRepeater {
        model: section.groups.length
        Column {
            id: group
            required property int index
            readonly property var modelData: section.groups[index] || ({ title: "", rows: [] })
            objectName: "modelGroup-" + modelData.title
            Layout.fillWidth: true
            topPadding: 4
            spacing: 6
            Text {
                x: 4
                // Whole pixels, as a layout gives it.
                height: Math.ceil(implicitHeight)
                text: group.modelData.title
                font: VornTokens.typography.captionStrong
                color: VornTokens.semantic.textTertiary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            FlatGroup {
                width: parent.width
                LayoutRepeater {
                    model: group.modelData.rows.length
                    // Each row stands by place, not in a layout within the group's: the row's
                    // height follows its width. Its size is the divider's and the row's own, never
                    // what it was given: a column of rows not yet as wide as the group would be
                    // of no size, and the group's layout leaves such an item as it is.
                    Item {
                        id: entry
                        required property int index
                        readonly property var modelData: group.modelData.rows[index]
                        Layout.fillWidth: true
                        implicitHeight: modelRow.y + modelRow.height
                        FlatDivider { id: divider; visible: entry.index > 0; width: parent.width }
                        ModelRow {
                            id: modelRow
                            y: divider.visible ? divider.height : 0
                            width: parent.width
                            // Whole pixels, as a layout gives it.
                            height: Math.ceil(implicitHeight)
                            row: entry.modelData
                            page: section.page
                        }
                    }
                }
            }
        }
    }
}
