import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One entry of a history menu: its symbol (the check mark of a checked command), its title in the
// danger colour when destructive, and an arrow when it opens a nested menu.
MenuItem {
    id: item

    property string symbol: subMenu && subMenu.symbol !== undefined ? subMenu.symbol : ""
    property bool destructive: false
    readonly property color ink: destructive ? VornTokens.semantic.danger : VornTokens.semantic.textPrimary

    implicitWidth: Math.max(200, row.implicitWidth + 20)
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    Accessible.name: text

    background: Rectangle {
        radius: 6
        color: item.highlighted ? VornTokens.semantic.accentMuted : "transparent"
    }
    indicator: null
    arrow: VornSymbol {
        x: item.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        visible: item.subMenu !== null
        symbol: "chevron.right"
        size: 10
        color: VornTokens.semantic.textTertiary
    }
    contentItem: RowLayout {
        id: row
        spacing: 8
        Item {
            implicitWidth: 14
            implicitHeight: 14
            VornSymbol {
                anchors.centerIn: parent
                visible: item.symbol !== ""
                symbol: item.symbol !== "" ? item.symbol : "circle"
                size: 13
                color: item.ink
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.rightMargin: item.subMenu ? 16 : 0
            text: item.text
            elide: Text.ElideRight
            font: VornTokens.typography.body
            color: item.ink
        }
    }
}
