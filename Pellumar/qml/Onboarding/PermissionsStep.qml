import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The permissions step: the microphone and Accessibility side by side, each saying how to turn
// it on here; the settings model's watch updates them while the step is shown.
ColumnLayout {
    id: step

    // Empty for a moment while the window hands the screen its models: the tiles wait for it.
    required property QtObject settings

    spacing: 20

    OnboardingHeading {
        icon: "checkmark.shield"
        artwork: "permissions"
        title: qsTr("Two permissions, clearly explained.")
        detail: qsTr("Microphone records only after you start dictation. Accessibility inserts the finished text into the active app.")
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        PermissionTile {
            objectName: "microphoneTile"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumHeight: 210
            Layout.fillHeight: true
            kind: "microphone"
            status: step.settings ? step.settings.microphoneStatus : "notRequested"
            help: step.settings ? step.settings.howToAllow("microphone") : ""
            onActivated: if (step.settings) step.settings.requestMicrophoneAccess()
        }
        PermissionTile {
            objectName: "accessibilityTile"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumHeight: 210
            Layout.fillHeight: true
            kind: "accessibility"
            status: step.settings ? step.settings.accessibilityStatus : "notRequested"
            // Read again as the status moves: where the desktop asks its own question, what it
            // needs next follows its answer.
            help: step.settings ? (status, step.settings.howToAllow("accessibility")) : ""
            onActivated: if (step.settings) step.settings.requestAccessibilityAccess()
        }
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Both are required before you can continue. Pellumar cannot hear or insert text without them.")
        wrapMode: Text.WordWrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
}
