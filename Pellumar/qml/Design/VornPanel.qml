import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A padded group: the content inset by `padding` on all sides.
FlatGroup {
    id: panel

    property real padding: 0
    default property alias panelContent: inner.data

    clipsContent: true
    ColumnLayout {
        id: inner
        Layout.fillWidth: true
        Layout.margins: panel.padding
        spacing: 0
    }
}
