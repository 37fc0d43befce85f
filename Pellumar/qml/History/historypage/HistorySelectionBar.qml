import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// Under the list while records are selected: "Select all", "Clear" and "Delete selected" on one
// line, or "Delete selected" on a second line when one line does not fit.
Item {
    id: bar

    required property QtObject page
    readonly property bool fitsOneLine: width >= selectAll.implicitWidth + clear.implicitWidth + remove.implicitWidth + 8 + 8 + 8

    objectName: "historySelectionBar"
    Layout.fillWidth: true
    implicitHeight: fitsOneLine ? 34 : 34 * 2 + 8

    HistoryActionButton {
        id: selectAll
        objectName: "selectAllButton"
        x: 0
        y: 0
        text: qsTr("Select all")
        onClicked: bar.page.selectAllVisible()
    }
    HistoryActionButton {
        id: clear
        objectName: "clearSelectionButton"
        x: selectAll.implicitWidth + 8
        y: 0
        text: qsTr("Clear")
        enabled: bar.page.selectionCount > 0
        onClicked: bar.page.clearSelection()
    }
    HistoryActionButton {
        id: remove
        objectName: "deleteSelectedButton"
        x: bar.fitsOneLine ? bar.width - width : 0
        y: bar.fitsOneLine ? 0 : 34 + 8
        text: qsTr("Delete selected")
        symbol: "trash"
        kind: "danger"
        enabled: bar.page.selectionCount > 0
        onClicked: bar.page.askDeleteSelected()
    }
}
