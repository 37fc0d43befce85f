import QtQuick
import Pellumar.Design

// A padded group: the content inset by `padding` on all sides, straight in the group's column.
FlatGroup {
    clipsContent: true
}
