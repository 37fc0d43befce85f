import QtQuick
import Pellumar.Design

// The group's fill and border behind any item, laid inside the item it backs: the fill goes under
// that item's content and the border over it, on the group's 12-rounded outline. It neither
// widens nor clips what it backs; under increased contrast the border is the strong one.
Rectangle {
    id: fill

    anchors.fill: parent
    z: -1
    radius: 12
    color: VornTokens.flat.groupFill
    Accessible.ignored: true

    Rectangle {
        objectName: "cardBorder"
        parent: fill.parent
        anchors.fill: parent
        z: 1
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: VornTokens.increasedContrast ? VornTokens.semantic.borderStrong : VornTokens.flat.groupBorder
        Accessible.ignored: true
    }
}
