import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The one-point hairline between the rows of a group, as wide as it is offered.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    height: 1
    color: VornTokens.flat.divider
    Accessible.ignored: true
}
