import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One suggestion: its symbol, what was written and what to add (one line each way), why it is
// suggested, and Not now and Add.
RowLayout {
    id: row

    required property var suggestion
    property color hue: VornTokens.insights.violet
    signal dismiss()
    signal accept()

    objectName: "suggestionRow-" + suggestion.text
    Layout.fillWidth: true
    spacing: 12

    VornIconChip { systemImage: row.suggestion.icon; size: 28; tint: row.hue }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 60
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                visible: row.suggestion.heard.length > 0
                Layout.minimumWidth: 24
                text: row.suggestion.heard
                elide: Text.ElideRight
                maximumLineCount: 1
                font: VornTokens.typography.body
                color: VornTokens.semantic.textSecondary
            }
            VornSymbol {
                visible: row.suggestion.heard.length > 0
                symbol: "arrow.right"
                size: 11
                color: VornTokens.semantic.textTertiary
            }
            Text {
                Layout.minimumWidth: 24
                text: row.suggestion.text
                elide: Text.ElideRight
                maximumLineCount: 1
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
            }
            Item { Layout.fillWidth: true }
        }
        Text {
            Layout.fillWidth: true
            text: row.suggestion.reason
            elide: Text.ElideRight
            maximumLineCount: 1
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
    }
    VornSecondaryButton {
        objectName: "dismissSuggestion"
        text: qsTr("Not now")
        faceHeight: 32
        onClicked: row.dismiss()
    }
    VornPrimaryButton {
        objectName: "acceptSuggestion"
        text: row.suggestion.acceptTitle
        faceHeight: 32
        onClicked: row.accept()
    }
}
