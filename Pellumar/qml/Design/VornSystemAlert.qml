import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A floating card with a warning tile, a one-line title and description, and a close button
// ("Dismiss") that calls `dismissed`; the caller removes the card.
Item {
    id: alert

    property string title: ""
    property string description: ""
    signal dismissed()

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 16
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title + ", " + description

    Rectangle {
        // The card's shadow: black at 12 %, 8 below.
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: -8
        radius: 20
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Qt.rgba(VornTokens.semantic.surface.r, VornTokens.semantic.surface.g, VornTokens.semantic.surface.b, 0.92)
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        VornKeycap {
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            kind: "danger"
            cornerRadius: 8
            VornSymbol { anchors.centerIn: parent; symbol: "exclamationmark.triangle.fill"; size: 15; color: VornTokens.semantic.textOnDanger }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: alert.title
                maximumLineCount: 1
                elide: Text.ElideRight
                font: VornTokens.typography.bodyStrong
                color: VornTokens.semantic.textPrimary
            }
            Text {
                Layout.fillWidth: true
                text: alert.description
                maximumLineCount: 1
                elide: Text.ElideRight
                font: VornTokens.typography.body
                color: VornTokens.semantic.textSecondary
            }
        }
        T.AbstractButton {
            objectName: "alertDismiss"
            implicitWidth: 24
            implicitHeight: 24
            Accessible.role: Accessible.Button
            Accessible.name: "Dismiss"
            contentItem: Item {
                VornSymbol { anchors.centerIn: parent; symbol: "xmark"; size: 11; color: VornTokens.semantic.textTertiary }
            }
            onClicked: alert.dismissed()
        }
    }
}
