import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// A tinted line of information: the info symbol in the hue at the top of the first line and the
// text, which wraps and is never cut short.
Rectangle {
    id: banner

    property string text: ""

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 18
    radius: 12
    color: HistoryStyle.hueAt(0.063)
    border.width: 1
    border.color: HistoryStyle.hueAt(0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row
        x: 12
        y: 9
        width: banner.width - 24
        spacing: 10
        VornSymbol {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            symbol: "info.circle"
            size: 14
            color: HistoryStyle.hue
        }
        Text {
            Layout.fillWidth: true
            text: banner.text
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
        }
    }
}
