import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// A confirmation over the window: its title and message, "Cancel" and the confirming button,
// drawn as dangerous when it deletes. Escape or a click outside cancels.
Popup {
    id: alert

    property string title: ""
    property string message: ""
    property string confirmTitle: ""
    property bool destructive: false
    signal confirmed()
    signal cancelled()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    // Closing by any means other than the confirming button counts as Cancel.
    property bool answered: false
    onAboutToShow: answered = false
    onClosed: if (!answered) cancelled()

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: ColumnLayout {
        spacing: 8
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.title
        Text {
            Layout.fillWidth: true
            text: alert.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: VornTokens.typography.sectionTitle
            color: VornTokens.semantic.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: alert.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            spacing: 10
            VornSecondaryButton {
                objectName: "alertCancel"
                Layout.fillWidth: true
                text: qsTr("Cancel")
                onClicked: alert.close()
            }
            VornPrimaryButton {
                objectName: "alertConfirm"
                Layout.fillWidth: true
                text: alert.confirmTitle
                keycapKind: alert.destructive ? "danger" : "solid"
                onClicked: {
                    alert.answered = true;
                    alert.close();
                    alert.confirmed();
                }
            }
        }
    }
}
