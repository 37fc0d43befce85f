import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The reference of every spoken command: a search field, then one section per category with
// what can be said and what gets typed. The page model filters; this only lays out.
FlatCard {
    id: sheet

    required property QtObject model

    objectName: "spokenCommandsSheet"
    title: qsTr("Spoken commands")
    subtitle: model.commandsSubtitle
    showsSubtitle: false
    padding: 16

    // The phrases are set lower by the difference of the two fonts' ascents, so that the
    // phrases and the output share their first baseline.
    FontMetrics { id: phraseMetrics; font: VornTokens.typography.caption }
    FontMetrics { id: outputMetrics; font: VornTokens.typography.body }

    // Columns, not layouts, down to each line: the phrases wrap to the sheet's width, and a layout
    // within a layout, built a little each frame, can keep the height it measured at an earlier
    // width for good.
    Column {
        Layout.fillWidth: true
        spacing: 20

        VornSearchField {
            id: search
            objectName: "commandsSearch"
            width: parent.width
            placeholder: qsTr("Search commands")
            text: sheet.model.commandsQuery
            onTextChanged: sheet.model.setCommandsQuery(text)
        }

        Repeater {
            model: sheet.model.commandGroups
            delegate: Column {
                id: section
                required property var modelData
                required property int index
                width: parent.width
                spacing: 8
                Text {
                    topPadding: section.index === 0 ? 0 : 4
                    bottomPadding: 4
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
                    text: section.modelData.title
                    readonly property font eyebrow: VornTokens.typography.eyebrow
                    font.family: eyebrow.family
                    font.pixelSize: eyebrow.pixelSize
                    font.weight: eyebrow.weight
                    font.letterSpacing: 1.1
                    color: VornTokens.semantic.textTertiary
                    Accessible.role: Accessible.Heading
                }
                Repeater {
                    model: section.modelData.rows
                    // The line's row layout stands in an item, not in a layout: four above and
                    // below it, as the section's layout set it.
                    delegate: Item {
                        id: line
                        required property var modelData
                        width: parent.width
                        height: Math.ceil(lineRow.implicitHeight) + 8
                        RowLayout {
                            id: lineRow
                            y: 4
                            width: parent.width
                            spacing: 16
                            TextEdit {
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: Math.max(0, outputMetrics.ascent - phraseMetrics.ascent)
                                Layout.minimumWidth: 60
                                text: line.modelData.phrases
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                font: VornTokens.typography.caption
                                color: VornTokens.semantic.textSecondary
                                selectionColor: VornTokens.semantic.accentFill
                            }
                            Item { Layout.minimumWidth: 20; Layout.preferredWidth: 20 }
                            ColumnLayout {
                                Layout.alignment: Qt.AlignTop
                                spacing: 2
                                TextEdit {
                                    Layout.alignment: Qt.AlignRight
                                    text: line.modelData.output
                                    readOnly: true
                                    selectByMouse: true
                                    horizontalAlignment: TextEdit.AlignRight
                                    font: VornTokens.typography.body
                                    color: VornTokens.semantic.textPrimary
                                    selectionColor: VornTokens.semantic.accentFill
                                }
                                TextEdit {
                                    Layout.alignment: Qt.AlignRight
                                    visible: line.modelData.note.length > 0
                                    text: line.modelData.note
                                    readOnly: true
                                    selectByMouse: true
                                    horizontalAlignment: TextEdit.AlignRight
                                    font: VornTokens.typography.caption
                                    color: VornTokens.semantic.textTertiary
                                    selectionColor: VornTokens.semantic.accentFill
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "noCommandsMatch"
            visible: sheet.model.noMatchText.length > 0
            width: parent.width
            height: Math.ceil(implicitHeight)
            topPadding: 4
            text: sheet.model.noMatchText
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
    }
}
