import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The sheet that teaches one spelling from a saved dictation: its transcript, the near misses of
// rules the user already has, and the written and preferred spellings. The page model holds its
// state; the sheet is shown while the model has a record open.
Popup {
    id: sheet

    required property QtObject page

    objectName: "spellingSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 40 : 560)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    // Escape cancels as the button does.
    onClosed: if (page.spellingOpen) page.cancelSpelling()

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }

    contentItem: ColumnLayout {
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: qsTr("Correct spelling")
                    font: VornTokens.typography.pageTitle
                    color: VornTokens.semantic.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Approve only the spelling you want Pellumar to remember.")
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
            VornBadge {
                Layout.alignment: Qt.AlignTop
                objectName: "spellingScopeBadge"
                kind: "neutral"
                text: sheet.page.spellingScope
            }
        }

        VornPanel {
            Layout.fillWidth: true
            padding: 16
            TextEdit {
                Layout.fillWidth: true
                text: sheet.page.spellingTranscript
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
                selectionColor: VornTokens.semantic.accentMuted
                textFormat: TextEdit.PlainText
                // At most six lines.
                Layout.maximumHeight: fontInfo.height * 6
                clip: true
                FontMetrics { id: fontInfo; font: VornTokens.typography.body }
            }
        }

        ColumnLayout {
            objectName: "possibleMatches"
            visible: sheet.page.spellingSuggestions.length > 0
            Layout.fillWidth: true
            spacing: 7
            Text {
                text: qsTr("Possible matches")
                font: VornTokens.typography.captionStrong
                color: VornTokens.semantic.textSecondary
            }
            LayoutRepeater {
                model: sheet.page.spellingSuggestions
                delegate: RowLayout {
                    id: suggestion
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        text: "\u201C" + suggestion.modelData.source + "\u201D"
                        font: VornTokens.typography.body
                        color: VornTokens.semantic.textSecondary
                    }
                    VornSymbol { symbol: "arrow.right"; size: 12; color: VornTokens.semantic.textTertiary }
                    Text {
                        text: suggestion.modelData.replacement
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                    VornSecondaryButton {
                        text: qsTr("Accept")
                        onClicked: sheet.page.acceptSuggestion(suggestion.modelData.id)
                    }
                    VornIconButton {
                        systemImage: "xmark"
                        label: qsTr("Dismiss suggestion ") + suggestion.modelData.source
                        onClicked: sheet.page.dismissSuggestion(suggestion.modelData.id)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text { text: qsTr("Incorrect spelling"); font: VornTokens.typography.caption; color: VornTokens.semantic.textTertiary }
                VornTextInput {
                    objectName: "spellingSource"
                    Layout.fillWidth: true
                    placeholder: "bild"
                    text: sheet.page.spellingSource
                    onTextChanged: sheet.page.spellingSource = text
                }
            }
            VornSymbol {
                Layout.alignment: Qt.AlignBottom
                Layout.bottomMargin: 10
                symbol: "arrow.right"
                size: 12
                color: VornTokens.semantic.textTertiary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text { text: qsTr("Preferred spelling"); font: VornTokens.typography.caption; color: VornTokens.semantic.textTertiary }
                VornTextInput {
                    objectName: "spellingReplacement"
                    Layout.fillWidth: true
                    placeholder: "build"
                    text: sheet.page.spellingReplacement
                    onTextChanged: sheet.page.spellingReplacement = text
                }
            }
        }

        Text {
            objectName: "spellingSaveError"
            visible: sheet.page.showsSpellingError
            Layout.fillWidth: true
            text: sheet.page.spellingErrorText
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.danger
        }

        RowLayout {
            Layout.fillWidth: true
            VornSecondaryButton {
                objectName: "spellingCancel"
                text: qsTr("Cancel")
                onClicked: sheet.page.cancelSpelling()
            }
            Item { Layout.fillWidth: true }
            VornPrimaryButton {
                objectName: "spellingSave"
                text: qsTr("Save correction")
                enabled: sheet.page.canSaveSpelling
                onClicked: sheet.page.saveSpelling()
            }
        }
    }
}
