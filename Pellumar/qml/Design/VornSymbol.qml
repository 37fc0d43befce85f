import QtQuick
import QtQuick.Controls.impl
import Pellumar.Design

// A symbol by the name the screens use ("magnifyingglass"): the desktop theme's symbolic icon when
// it has one, else the design system's own drawing, in `color`.
IconImage {
    property string symbol: "circle"
    property real size: 12

    width: size
    height: size
    sourceSize: Qt.size(size, size)
    name: VornTokens.symbolThemeName(symbol)
    source: VornTokens.symbolSource(symbol)
    fillMode: Image.PreserveAspectFit
    Accessible.ignored: true
}
