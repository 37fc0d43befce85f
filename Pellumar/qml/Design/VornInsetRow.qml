import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// An inset tile for an item inside a panel; `tinted` draws it in the accent tint with an edge.
Rectangle {
    id: tile

    property bool tinted: false
    default property alias content: inner.data

    Layout.fillWidth: true
    implicitWidth: inner.implicitWidth + 24
    implicitHeight: inner.implicitHeight + 20
    radius: 8
    color: tinted ? VornTokens.semantic.accentMuted : VornTokens.flat.insetFill
    border.width: 1
    // Untinted, the edge shows where the row lies (on the light window its fill alone barely does).
    border.color: tinted ? Qt.rgba(VornTokens.semantic.accent.r, VornTokens.semantic.accent.g, VornTokens.semantic.accent.b, 0.35)
                         : VornTokens.increasedContrast ? VornTokens.semantic.borderStrong : VornTokens.flat.groupBorder

    ColumnLayout {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 10
        anchors.bottomMargin: 10
    }
}
