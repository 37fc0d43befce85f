import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The key held to dictate and the mouse button that does the same: each a picker (disabled
// while its trigger is off) beside its switch, and the Accessibility warning while either is on
// without the permission.
FlatCard {
    id: card

    required property QtObject model
    property color hue: VornTokens.insights.blueBright

    objectName: "activationKeyCard"
    title: qsTr("Activation key")
    subtitle: qsTr("Hold to talk, release to insert.")
    showsSubtitle: false
    padding: 0

    component OptionPicker: VornMenuPicker {
        id: picker
        property var entries: []
        // What the card's model holds; a pick writes through the model, never the picker.
        property string current: ""
        signal chosen(string id)
        minWidth: 160
        flat: true
        options: entries.map(function(entry) { return entry.id })
        title: function(id) {
            for (var i = 0; i < picker.entries.length; ++i)
                if (picker.entries[i].id === id) return picker.entries[i].title
            return ""
        }
        selection: current
        opacity: enabled ? 1 : 0.5
        onPicked: (option) => {
            picker.chosen(option);
            picker.selection = Qt.binding(function() { return picker.current });
        }
    }

    VornRow {
        title: qsTr("Keyboard key")
        subtitle: card.model.lockText
        showsSubtitle: false
        RowLayout {
            spacing: 12
            OptionPicker {
                objectName: "activationKeyPicker"
                label: qsTr("Activation key")
                entries: card.model.keyOptions
                current: card.model.keySelection
                enabled: card.model.holdToDictateEnabled
                onChosen: (id) => card.model.chooseKey(id)
            }
            VornSwitch {
                objectName: "activationKeySwitch"
                enabled: card.model.holdKeyAvailable
                label: qsTr("Activation key")
                checked: card.model.holdToDictateEnabled
                onToggled: card.model.setHoldToDictateEnabled(checked)
            }
        }
    }
    VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
    VornRow {
        title: qsTr("Mouse button")
        subtitle: qsTr("Press once to lock. Apps stop seeing this button.")
        showsSubtitle: false
        RowLayout {
            spacing: 12
            OptionPicker {
                objectName: "mouseButtonPicker"
                label: qsTr("Mouse button")
                entries: card.model.buttonOptions
                current: card.model.buttonSelection
                enabled: card.model.mouseTriggerEnabled
                onChosen: (id) => card.model.chooseButton(id)
            }
            VornSwitch {
                objectName: "mouseButtonSwitch"
                enabled: card.model.inputWatchMessage.length === 0
                label: qsTr("Mouse button")
                checked: card.model.mouseTriggerEnabled
                onToggled: card.model.setMouseTriggerEnabled(checked)
            }
        }
    }
    VornBanner {
        objectName: "inputWatchBanner"
        visible: card.model.inputWatchMessage.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 16
        kind: "info"
        icon: "info.circle"
        text: card.model.inputWatchMessage
    }
    VornBanner {
        objectName: "accessibilityBanner"
        visible: card.model.needsAccessibility
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 16
        kind: "danger"
        icon: "exclamationmark.shield"
        text: card.model.accessibilityBannerText
        actionTitle: qsTr("Allow Access")
        action: function() { card.model.requestAccessibilityAccess() }
    }
}
