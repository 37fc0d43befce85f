import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Insights page's privacy sheet: what the figures are made of and the switch that keeps them
// after their transcripts expire. Flipping the switch only asks: the alert's confirming button
// applies the change, and the switch shows the model's value throughout. "Done" (Return) closes.
Popup {
    id: sheet

    required property QtObject page
    readonly property QtObject privacy: page.privacySheet

    objectName: "insightsPrivacySheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 520
    modal: true
    focus: true
    padding: 28
    // The page says when the sheet is shown; closing it by any means clears that.
    function follow() {
        if (page.showsPrivacy && !visible) open();
        else if (!page.showsPrivacy && visible) close();
    }
    Component.onCompleted: follow()
    Connections {
        target: sheet.page
        function onSheetsChanged() { sheet.follow() }
    }
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    onClosed: page.showsPrivacy = false

    background: Rectangle {
        radius: 14
        color: VornTokens.insights.canvas
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: ColumnLayout {
        spacing: 18
        focus: true
        Keys.onReturnPressed: sheet.close()
        Keys.onEnterPressed: sheet.close()

        Text {
            objectName: "privacyHeading"
            Layout.fillWidth: true
            text: sheet.privacy.heading
            font.pixelSize: 21
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: sheet.privacy.explanation
            wrapMode: Text.Wrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.textSecondary
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: sheet.privacy.switchLabel
                wrapMode: Text.Wrap
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
                opacity: retention.enabled ? 1 : 0.45
            }
            VornSwitch {
                id: retention
                objectName: "retentionSwitch"
                label: sheet.privacy.switchLabel
                checked: sheet.privacy.retainedUsageEnabled
                enabled: sheet.privacy.switchEnabled
                // The flip asks; the switch goes back to the model's value until the model moves.
                onToggled: {
                    sheet.privacy.flip(checked);
                    checked = Qt.binding(() => sheet.privacy.retainedUsageEnabled);
                }
            }
        }
        Text {
            objectName: "privacyKept"
            Layout.fillWidth: true
            text: sheet.privacy.keptNote
            wrapMode: Text.Wrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.textSecondary
        }
        Text {
            objectName: "retentionError"
            Layout.fillWidth: true
            visible: sheet.privacy.retentionError !== ""
            // The store's own message, as it gave it.
            text: sheet.privacy.retentionError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.danger
        }
        RowLayout {
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            VornPrimaryButton {
                objectName: "privacyDone"
                text: qsTr("Done")
                faceHeight: 32
                onClicked: sheet.close()
            }
        }
    }

    PrivacyAlert {
        id: alert
        objectName: "retentionAlert"
        // Over the sheet it asks from.
        z: sheet.z + 1
        title: sheet.privacy.alertTitle
        message: sheet.privacy.alertMessage
        confirmTitle: sheet.privacy.alertConfirmTitle
        destructive: sheet.privacy.alertDestructive
        function follow() {
            if (sheet.privacy.hasPendingRetention && !visible) open();
            else if (!sheet.privacy.hasPendingRetention && visible) close();
        }
        Connections {
            target: sheet.privacy
            function onPendingChanged() { alert.follow() }
        }
        onCancelled: sheet.privacy.cancel()
        onConfirmed: sheet.privacy.confirm()
    }
}
