import QtQuick
import QtQuick.Layouts

// Cards in as many columns of at least 272 points as the width holds, 12 apart; each row's cards
// are as tall as its tallest.
GridLayout {
    id: grid

    readonly property real minimumColumnWidth: 272

    Layout.fillWidth: true
    columns: Math.max(1, Math.floor((width + columnSpacing) / (minimumColumnWidth + columnSpacing)))
    columnSpacing: 12
    rowSpacing: 12
}
