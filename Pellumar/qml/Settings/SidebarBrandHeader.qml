import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The sidebar's header: the brand mark beside the application's name and what it is.
Item {
    implicitHeight: row.implicitHeight + 12 + 8 + 12

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12 + 8
        spacing: 10

        VornBrandMark { size: 36 }
        ColumnLayout {
            spacing: 1
            Text {
                text: "Pellumar"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
            }
            Text {
                text: "On-device dictation"
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
        }
        Item { Layout.fillWidth: true }
    }
}
