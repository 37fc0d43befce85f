import QtQuick
import QtQuick.Controls
import Pellumar.Design

// The switch between bars and a line for the page's charts: two symbol buttons on a sunken
// track; the selected one sits on a blue pill that slides over (it appears in place under reduce
// motion).
Rectangle {
    id: toggle

    property string selection: "line"
    signal chosen(string style)

    readonly property var styles: [
        { style: "bars", symbol: "chart.bar.fill", title: qsTr("Bars") },
        { style: "line", symbol: "chart.xyaxis.line", title: qsTr("Line") }
    ]

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: 8
    color: VornTokens.semantic.surfaceSunken
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Chart style")

    Rectangle {
        id: pill
        readonly property int index: toggle.selection === "bars" ? 0 : 1
        x: 4 + index * 40
        y: 4
        width: 40
        height: 32
        radius: 8
        color: VornTokens.insights.blue
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
        Behavior on x {
            NumberAnimation {
                duration: VornTokens.reduceMotion ? 0 : 350
                easing.type: Easing.OutCubic
            }
        }
        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: -1; radius: 8; color: Qt.rgba(0, 0, 0, 0.12) }
    }

    Row {
        id: row
        x: 4
        y: 4
        spacing: 0
        Repeater {
            model: toggle.styles
            Item {
                id: button
                required property var modelData
                readonly property bool selected: toggle.selection === modelData.style
                objectName: "chartStyle-" + modelData.style
                width: 40
                height: 32
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Accessible.checked: selected
                VornToolTip.text: button.modelData.title
                VornToolTip.visible: hover.containsMouse
                VornToolTip.delay: 600
                VornSymbol {
                    anchors.centerIn: parent
                    symbol: button.modelData.symbol
                    size: 14
                    color: button.selected ? VornTokens.semantic.textOnAccent : VornTokens.semantic.textSecondary
                }
                MouseArea {
                    id: hover
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: toggle.chosen(button.modelData.style)
                }
            }
        }
    }
}
