import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// An error: the warning symbol and the message, cut at the tail after the kind's line limit.
RowLayout {
    id: row

    property QtObject view

    spacing: 9

    VornSymbol {
        symbol: "exclamationmark.triangle.fill"
        size: 13
        color: VornTokens.semantic.danger
        Layout.alignment: Qt.AlignVCenter
    }
    Text {
        text: row.view.errorMessage
        font.pixelSize: 11
        font.weight: Font.Medium
        color: VornTokens.semantic.textPrimary
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: row.view.errorLineCount
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    Item { Layout.preferredWidth: 6 }
}
