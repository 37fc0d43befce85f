import QtQuick
import Pellumar.Design

// A Repeater whose rows stand in a layout. A row it takes out is dropped from the layout's own
// list before the row is destroyed: a relayout from above could otherwise read the freed row
// (LayoutRowRemovals says why).
Repeater {
    id: rows
    onItemRemoved: LayoutRowRemovals.rowRemoved(rows.parent)
}
