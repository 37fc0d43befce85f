import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One replacement: its symbol (a wand when learned), heard → written on one line, the Learned and
// language badges, and the delete button.
RowLayout {
    id: row

    required property var rule
    property color hue: VornTokens.insights.violet
    signal remove()

    objectName: "ruleRow-" + rule.source
    Layout.fillWidth: true
    Layout.topMargin: 8
    Layout.bottomMargin: 8
    spacing: 12

    VornIconChip { systemImage: row.rule.icon; size: 28; tint: row.hue }
    Text {
        Layout.minimumWidth: 24
        text: row.rule.source
        elide: Text.ElideRight
        maximumLineCount: 1
        font: VornTokens.typography.body
        color: VornTokens.semantic.textSecondary
    }
    VornSymbol { symbol: "arrow.right"; size: 11; color: VornTokens.semantic.textTertiary }
    Text {
        Layout.minimumWidth: 24
        text: row.rule.replacement
        elide: Text.ElideRight
        maximumLineCount: 1
        font: VornTokens.typography.body
        color: VornTokens.semantic.textPrimary
    }
    Item { Layout.fillWidth: true }
    VornBadge { visible: row.rule.learned; text: qsTr("Learned"); kind: "neutral" }
    VornBadge { text: row.rule.scope; kind: "neutral" }
    VornIconButton {
        objectName: "deleteRule-" + row.rule.source
        systemImage: "trash"
        label: qsTr("Delete replacement")
        isDanger: true
        onClicked: row.remove()
    }
}
