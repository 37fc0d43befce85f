import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One snippet of the library card: its chip, name, trigger and further lines, the preview of what
// it inserts, and its actions (more, edit, the switch). `row` is the page model's map for it.
RowLayout {
    id: snippetRow

    required property var row
    required property QtObject page
    property color hue: VornTokens.insights.green

    objectName: "snippetRow-" + row.name
    Layout.fillWidth: true
    spacing: 12
    Accessible.role: Accessible.Grouping
    Accessible.name: row.name

    // A line under the name: wraps up to `lines` lines (0: as many as it needs), selectable text.
    component Line: TextEdit {
        property int lines: 2
        Layout.fillWidth: true
        visible: text.length > 0
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
        selectionColor: VornTokens.semantic.accentMuted
        clip: true
        Layout.maximumHeight: lines > 0 ? lines * metrics.lineSpacing + 1 : Number.POSITIVE_INFINITY
        FontMetrics { id: metrics; font: VornTokens.typography.caption }
    }

    VornIconChip {
        Layout.alignment: Qt.AlignTop
        systemImage: "text.quote"
        size: 30
        tint: snippetRow.hue
        opacity: snippetRow.row.enabled ? 1 : 0.45
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: !offTag.visible
                text: snippetRow.row.name
                font: VornTokens.typography.bodyStrong
                color: VornTokens.semantic.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                id: offTag
                visible: !snippetRow.row.enabled
                text: qsTr("Off")
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
            Item { Layout.fillWidth: offTag.visible }
        }
        Line { text: snippetRow.row.trigger; color: VornTokens.semantic.accent }
        Line { text: snippetRow.row.romanized }
        Line { text: snippetRow.row.aliases; readOnly: true; selectByMouse: false }
        Line { text: snippetRow.row.apps; lines: 0; selectByMouse: false }
        Line { objectName: "snippetPreview"; text: snippetRow.row.preview; color: VornTokens.semantic.textTertiary }
    }
    RowLayout {
        Layout.alignment: Qt.AlignVCenter
        spacing: 8
        SnippetMenuButton {
            objectName: "snippetMore"
            iconOnly: true
            systemImage: "ellipsis.circle"
            text: qsTr("More actions for ") + snippetRow.row.name
            tooltip: qsTr("More actions")
            entries: [
                { title: qsTr("Duplicate…") },
                { title: qsTr("Copy content") },
                { divider: true },
                { title: qsTr("Delete snippet"), destructive: true },
            ]
            onTriggered: index => {
                if (index === 0) snippetRow.page.duplicateSnippet(snippetRow.row.id);
                else if (index === 1) snippetRow.page.copyContent(snippetRow.row.id);
                else if (index === 3) snippetRow.page.deleteSnippet(snippetRow.row.id);
            }
        }
        VornIconButton {
            objectName: "snippetEdit"
            systemImage: "pencil"
            label: qsTr("Edit ") + snippetRow.row.name
            onClicked: snippetRow.page.editSnippet(snippetRow.row.id)
        }
        VornSwitch {
            objectName: "snippetSwitch"
            label: snippetRow.row.name + qsTr(" enabled")
            checked: snippetRow.row.enabled
            onToggled: snippetRow.page.setSnippetEnabled(snippetRow.row.id, checked)
        }
    }
}
