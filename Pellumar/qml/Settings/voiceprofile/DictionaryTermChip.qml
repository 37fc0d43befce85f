import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One Dictionary word on a recessed well: its symbol, the word, its language when not all, and
// the remove button; the tooltip says how often it was used, or why it is not. A number or a
// time is greyed with a warning symbol.
Rectangle {
    id: chip

    required property var term
    property color hue: VornTokens.insights.violet
    signal remove()

    objectName: "termChip-" + term.text
    implicitHeight: Math.max(34, row.implicitHeight)
    implicitWidth: row.implicitWidth + 12
    radius: 8
    color: VornTokens.insights.well
    border.width: 1
    border.color: VornTokens.semantic.borderStrong

    HoverHandler { id: hover }
    VornToolTip.text: chip.term.tooltip
    VornToolTip.visible: hover.hovered
    VornToolTip.delay: 600

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        spacing: 8
        VornSymbol {
            symbol: chip.term.unusable ? "exclamationmark.circle" : "character.book.closed"
            size: 11
            color: chip.term.unusable ? VornTokens.semantic.textTertiary : chip.hue
        }
        Text {
            id: word
            Layout.fillWidth: true
            Layout.minimumWidth: 24
            text: chip.term.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font: VornTokens.typography.body
            color: chip.term.unusable ? VornTokens.semantic.textTertiary : VornTokens.semantic.textPrimary
        }
        Text {
            visible: chip.term.badge.length > 0
            text: chip.term.badge
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
        VornIconButton {
            objectName: "removeTerm-" + chip.term.text
            systemImage: "xmark"
            label: chip.term.removeLabel
            isDanger: true
            onClicked: chip.remove()
        }
    }
}
