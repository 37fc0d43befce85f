import QtQuick
import Pellumar.Design

// The faintly filled, outlined surface behind every card and row of the tray panel; it takes the
// size of what it backs and has no padding of its own.
Rectangle {
    radius: 14
    color: VornTokens.flat.groupFill
    border.width: 1
    border.color: VornTokens.flat.groupBorder
    Accessible.ignored: true
}
