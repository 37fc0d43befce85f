import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One saved transcript in the Transcribe page's list: a click shows it in the transcript card,
// the trash control asks to remove it from the list. The selected row is tinted.
VornInsetRow {
    id: row

    // A row of the page model's history: id, title, details, selected.
    property var entry: ({})
    property color hue: VornTokens.insights.green
    signal chosen()
    signal remove()

    objectName: "transcribeHistory-" + (entry.title || "")
    tinted: entry.selected === true

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        VornPressButton {
            id: button
            Layout.fillWidth: true
            cornerRadius: 8
            text: row.entry.title || ""
            Accessible.selected: row.entry.selected === true
            onClicked: if (row.entry.selected !== true) row.chosen()
            contentItem: RowLayout {
                spacing: 12
                VornSymbol { symbol: "doc.text"; size: 14; color: row.hue }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: row.entry.title || ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.entry.details || ""
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textSecondary
                    }
                }
            }
        }
        VornIconButton {
            objectName: "transcribeHistoryRemove"
            systemImage: "trash"
            label: qsTr("Remove from list")
            isDanger: true
            onClicked: row.remove()
        }
    }
}
