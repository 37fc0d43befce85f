import QtQuick
import QtQuick.Controls
import Pellumar.Design

// A borderless menu of the Snippets page: a symbol and a label that open a list of actions
// below them. `entries` are the design system's menu entries; `triggered` gives the index chosen.
VornPressButton {
    id: button

    property string systemImage: ""
    property string label: ""
    property string tooltip: ""
    property var entries: []
    // Only the symbol, larger and without the chevron (the rows' "More actions").
    property bool iconOnly: false
    signal triggered(int index)

    text: label
    implicitWidth: iconOnly ? 28 : face.implicitWidth + 8
    implicitHeight: 32
    hoverEnabled: true
    VornToolTip.text: button.tooltip
    VornToolTip.visible: button.tooltip.length > 0 && button.hovered && !menu.visible
    VornToolTip.delay: 600

    VornSymbol {
        visible: button.iconOnly
        anchors.centerIn: parent
        symbol: button.systemImage
        size: 16
        color: VornTokens.semantic.textSecondary
    }
    Row {
        id: face
        visible: !button.iconOnly
        anchors.centerIn: parent
        spacing: 6
        VornSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.systemImage
            size: 13
            color: VornTokens.semantic.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            font: VornTokens.typography.body
            color: VornTokens.semantic.accent
        }
        VornSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.down"
            size: 9
            color: VornTokens.semantic.accent
        }
    }
    VornMenu {
        id: menu
        objectName: button.objectName + "Menu"
        // A text menu opens under its label; the rows' symbol menu towards the page.
        x: button.iconOnly ? button.width - width : 0
        entries: button.entries
        onTriggered: index => button.triggered(index)
    }
    onClicked: menu.visible ? menu.close() : menu.open()
}
