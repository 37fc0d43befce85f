import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A titled block: a header over a group.
ColumnLayout {
    property string title: ""
    property string info: ""
    property bool clipsContent: true
    default property alias content: group.content

    Layout.fillWidth: true
    spacing: 8

    FlatSectionHeader { title: parent.title; info: parent.info }
    FlatGroup { id: group; clipsContent: parent.clipsContent }
}
