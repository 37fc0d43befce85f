import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One personal record: its labelled symbol, then the big value with an optional unit, on a
// faint bordered tile. The detail is not drawn: it is the tooltip and the end of the spoken value.
Rectangle {
    id: tile

    property string title: ""
    property string systemImage: "circle"
    property color hue: VornTokens.insights.blueBright
    property string value: ""
    property string unit: ""
    property string detail: ""
    property string accessibleValue: ""

    implicitWidth: column.implicitWidth + 20
    implicitHeight: column.implicitHeight + 20
    radius: 10
    color: Qt.rgba(VornTokens.semantic.textPrimary.r, VornTokens.semantic.textPrimary.g, VornTokens.semantic.textPrimary.b, 0.035)
    border.width: 1
    border.color: VornTokens.insights.cardBorder
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: accessibleValue

    HoverHandler { id: hover }
    VornToolTip.text: tile.detail
    VornToolTip.visible: hover.hovered && tile.detail !== ""
    VornToolTip.delay: 500

    // A plain column of two rows: a layout here would lay itself out again each time the value's
    // fitted size changes the row's height, and give up, while its page is still being shown.
    Column {
        id: column
        x: 10
        y: 10
        width: tile.width - 20
        spacing: 6

        RowLayout {
            width: column.width
            spacing: 5
            VornSymbol { symbol: tile.systemImage; size: 11; color: tile.hue }
            Text {
                Layout.fillWidth: true
                text: tile.title
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        RowLayout {
            width: column.width
            spacing: 4
            Text {
                id: figure
                objectName: "recordValue"
                Layout.alignment: Qt.AlignBaseline
                Layout.maximumWidth: column.width - (unitText.visible ? unitText.implicitWidth + 4 : 0)
                text: tile.value
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 14
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Text {
                id: unitText
                visible: tile.unit !== ""
                Layout.alignment: Qt.AlignBaseline
                text: tile.unit
                font.pixelSize: 13
                font.weight: Font.Medium
                color: VornTokens.semantic.textSecondary
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Item { Layout.fillWidth: true }
        }
    }
}
