import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The overlay's listening row as the style previews draw it: cancel, the voice bars (or, with
// the live transcript, four bars and sample words), confirm.
RowLayout {
    id: row

    property bool live: false

    spacing: 6

    component Circled: Item {
        property string symbol: "xmark"
        implicitWidth: 22
        implicitHeight: 22
        Rectangle {
            anchors.fill: parent
            anchors.margins: 0.7
            radius: width / 2
            color: "transparent"
            border.width: 1.4
            border.color: VornTokens.inDark.semantic.textPrimary
        }
        VornSymbol {
            anchors.centerIn: parent
            symbol: parent.symbol
            size: 11
            color: VornTokens.inDark.semantic.textPrimary
        }
    }
    component Bars: Row {
        property var heights: []
        spacing: 2
        LayoutRepeater {
            model: parent.heights
            Rectangle {
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                width: 2.5
                height: modelData
                radius: 1.25
                color: VornTokens.inDark.semantic.accent
            }
        }
    }

    Circled { symbol: "xmark" }
    Item { visible: !row.live; Layout.fillWidth: true; Layout.minimumWidth: 6 }
    Bars { visible: !row.live; heights: [6, 11, 16, 9, 14, 7, 12, 8, 15]; height: 16 }
    Item { visible: !row.live; Layout.fillWidth: true; Layout.minimumWidth: 6 }
    Bars { visible: row.live; heights: [8, 14, 10, 16]; height: 16 }
    Text {
        visible: row.live
        Layout.fillWidth: true
        text: "meet at 10:30…"
        font.pixelSize: 11
        font.weight: Font.Medium
        color: VornTokens.inDark.semantic.textPrimary
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Circled { symbol: "checkmark" }
}
