import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The updater's alert over the window: its message, the text under it and its one button. Open
// while the updater shows an alert; the button, Return or Escape dismisses it, and the updater
// then shows its next alert, if any.
Popup {
    id: alert

    // The application's updater (AppUpdater).
    property QtObject updater: null

    objectName: "updateAlert"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 400
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    visible: updater !== null && updater.showsAlert
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    // Escape closes the popup itself: that too dismisses the alert.
    onClosed: if (updater && updater.showsAlert) updater.acknowledgeAlert()

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: ColumnLayout {
        spacing: 8
        Accessible.role: Accessible.AlertMessage
        Accessible.name: alert.updater ? alert.updater.alertMessage : ""
        Keys.onReturnPressed: alert.updater.acknowledgeAlert()
        Keys.onEnterPressed: alert.updater.acknowledgeAlert()
        // As the system's alerts, the application's own mark above the message.
        VornBrandMark {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 4
            size: 48
            Accessible.ignored: true
        }
        Text {
            objectName: "updateAlertMessage"
            Layout.fillWidth: true
            text: alert.updater ? alert.updater.alertMessage : ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: VornTokens.typography.sectionTitle
            color: VornTokens.semantic.textPrimary
        }
        Text {
            objectName: "updateAlertText"
            Layout.fillWidth: true
            visible: text.length > 0
            text: alert.updater ? alert.updater.alertInformativeText : ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        VornPrimaryButton {
            objectName: "updateAlertButton"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: alert.updater ? alert.updater.alertButton : ""
            onClicked: alert.updater.acknowledgeAlert()
        }
    }
}
