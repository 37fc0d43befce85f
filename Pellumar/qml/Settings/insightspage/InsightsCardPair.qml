import QtQuick
import QtQuick.Layouts

// Two cards of the Insights page: side by side from the page's pairing width, the leading one
// taking its share of the row (the leading card sets its width from `leadingWidth` while
// `sideBySide`), both as tall as the taller; below that width one above the other.
GridLayout {
    property QtObject page: null
    property real leadingShare: 1
    readonly property bool sideBySide: page !== null && page.pairsSideBySide
    readonly property real leadingWidth: page ? page.leadingWidth(page.contentWidth, leadingShare) : 0

    Layout.fillWidth: true
    columns: sideBySide ? 2 : 1
    columnSpacing: 16
    rowSpacing: 16
}
