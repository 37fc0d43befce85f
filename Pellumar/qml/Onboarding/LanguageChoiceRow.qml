import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One choice of the language step: title and detail on a tinted row when selected, with a
// check mark or an empty circle at the end.
VornPressButton {
    id: row

    property string title: ""
    property string detail: ""
    property bool selected: false

    Layout.fillWidth: true
    cornerRadius: 8
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected

    contentItem: VornInsetRow {
        tinted: row.selected
        Item {
            Layout.fillWidth: true
            implicitHeight: words.implicitHeight + 16
            ColumnLayout {
                id: words
                anchors.left: parent.left
                anchors.right: mark.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text { text: row.title; font: VornTokens.typography.bodyStrong; color: VornTokens.semantic.textPrimary }
                Text { text: row.detail; font: VornTokens.typography.caption; color: VornTokens.semantic.textSecondary }
            }
            VornSymbol {
                id: mark
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: row.selected ? "checkmark.circle.fill" : "circle"
                size: 16
                color: row.selected ? VornTokens.semantic.accent : VornTokens.semantic.textTertiary
            }
        }
    }
}
