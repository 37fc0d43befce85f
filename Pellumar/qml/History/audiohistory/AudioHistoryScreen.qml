import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// The Audio tab of the History section: the keeping switch, the budget with its usage bar and
// limits, the recordings with their actions and the export, and the message line. It keeps no
// state of its own: the page model (AudioHistoryPageModel) decides and the audio model acts.
ColumnLayout {
    id: screen

    required property QtObject page

    objectName: "audioHistoryScreen"
    Layout.fillWidth: true
    spacing: 20

    Component.onCompleted: { page.appeared(); syncAlert(); }
    Component.onDestruction: page.disappeared()

    component Heading: Text {
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VornTokens.semantic.textPrimary
        Accessible.role: Accessible.Heading
    }
    component Note: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: VornTokens.semantic.textSecondary
    }
    component FieldLabel: Text {
        font: VornTokens.typography.body
        color: VornTokens.semantic.textPrimary
    }

    // Keeping new recordings.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Heading { text: qsTr("Recording archive") }
        HistoryCard {
            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 10
                    color: HistoryStyle.hueAt(0.105)
                    VornSymbol { anchors.centerIn: parent; symbol: "folder"; size: 18; color: HistoryStyle.hue }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Archived audio is stored in Pellumar's private data folder, separate from your encrypted transcripts.")
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: VornTokens.semantic.textSecondary
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        FieldLabel { Layout.fillWidth: true; text: qsTr("Keep new recordings") }
                        VornSwitch {
                            objectName: "keepRecordingsSwitch"
                            label: qsTr("Keep new recordings")
                            checked: screen.page.audio.isEnabled
                            onToggled: screen.page.setKeepsRecordings(checked)
                        }
                    }
                }
            }
        }
    }

    // The budget.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            Heading { text: qsTr("Budget") }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "audioUsage"
                text: screen.page.usageText
                font.pixelSize: 12
                color: VornTokens.semantic.textSecondary
            }
        }
        HistoryCard {
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 14
                VornProgressBar {
                    objectName: "audioUsageBar"
                    Layout.fillWidth: true
                    value: screen.page.usageFraction
                    Accessible.name: qsTr("Archive space used")
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FieldLabel { Layout.fillWidth: true; text: qsTr("Maximum size") }
                    VornMenuPicker {
                        objectName: "maximumSizePicker"
                        label: qsTr("Maximum size")
                        flat: true
                        minWidth: 130
                        options: screen.page.sizeOptions.map(function(option) { return option.value })
                        selection: screen.page.sizeSelection
                        title: function(value) {
                            for (const option of screen.page.sizeOptions)
                                if (option.value === value) return option.title;
                            return "";
                        }
                        onPicked: (option) => {
                            screen.page.chooseSize(option);
                            selection = Qt.binding(function() { return screen.page.sizeSelection });
                        }
                    }
                }
                RowLayout {
                    objectName: "customSizeRow"
                    visible: screen.page.showsCustomRow
                    Layout.fillWidth: true
                    spacing: 8
                    FieldLabel { Layout.fillWidth: true; text: qsTr("Custom size") }
                    VornTextInput {
                        id: customField
                        objectName: "customSizeField"
                        placeholder: qsTr("GB")
                        icon: "internaldrive"
                        minWidth: 88
                        fieldHeight: 32
                        text: screen.page.customSizeText
                        onTextChanged: if (text !== screen.page.customSizeText) screen.page.customSizeText = text
                        onAccepted: screen.page.applyCustomSize()
                    }
                    VornSecondaryButton {
                        objectName: "customSizeSet"
                        implicitHeight: 32
                        text: qsTr("Set")
                        enabled: screen.page.customSizeText.length > 0
                        onClicked: screen.page.applyCustomSize()
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    FieldLabel { Layout.fillWidth: true; text: qsTr("Delete after") }
                    VornMenuPicker {
                        objectName: "deleteAfterPicker"
                        label: qsTr("Delete after")
                        flat: true
                        minWidth: 130
                        options: screen.page.ageOptions.map(function(option) { return option.value })
                        selection: screen.page.audio.maxAgeDays
                        title: function(value) {
                            for (const option of screen.page.ageOptions)
                                if (option.value === value) return option.title;
                            return screen.page.ageTitle;
                        }
                        onPicked: (option) => {
                            screen.page.chooseAge(option);
                            selection = Qt.binding(function() { return screen.page.audio.maxAgeDays });
                        }
                    }
                }
                Note { text: qsTr("The oldest recordings are removed first when either limit is reached. Cleanup runs at launch and after each dictation.") }
            }
        }
    }

    AudioRecordingsSection { page: screen.page }

    Text {
        objectName: "audioMessage"
        visible: text.length > 0
        Layout.fillWidth: true
        text: screen.page.message
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: screen.page.messageIsError ? VornTokens.semantic.danger : VornTokens.semantic.textSecondary
    }

    HistoryAlert {
        id: alert
        title: screen.page.alertTitle
        message: screen.page.alertMessage
        onConfirmed: screen.page.confirmDelete()
        onCancelled: screen.page.dismissDelete()
    }
    Connections {
        target: screen.page
        function onAlertChanged() { screen.syncAlert() }
    }
    function syncAlert() {
        if (page.showsAlert && !alert.opened) alert.open();
        else if (!page.showsAlert && alert.opened) { alert.answered = true; alert.close(); }
    }
}
