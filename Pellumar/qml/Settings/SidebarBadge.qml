import QtQuick
import Pellumar.Design

// A count (the records in the Recovery Inbox) on a capsule; its colours invert on the
// selected row.
Rectangle {
    id: badge

    property string text: ""
    property string accessibleName: ""
    property bool inverted: false

    implicitWidth: Math.max(label.implicitWidth + 12, implicitHeight)
    implicitHeight: Math.max(18, label.implicitHeight)
    radius: height / 2
    color: inverted ? VornTokens.semantic.textOnAccent : VornTokens.semantic.accentFill
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font: VornTokens.typography.badge
        color: badge.inverted ? VornTokens.semantic.accentFill : VornTokens.semantic.textOnAccent
    }
}
