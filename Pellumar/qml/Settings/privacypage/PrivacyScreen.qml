import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The privacy page's content (the Settings section draws the frame): what Pellumar remembers,
// the models' messages, and what it keeps right now with a hold-to-delete button for each.
ColumnLayout {
    id: privacy

    required property QtObject page

    objectName: "privacyScreen"
    Layout.fillWidth: true
    spacing: 16

    Component.onCompleted: page.appeared()

    component Divider: VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
    component DeleteButton: VornHoldToDeleteButton {
        holdDuration: 1.1
        minWidth: 108
        label: qsTr("Delete")
        doneLabel: qsTr("Deleted")
    }

    FlatCard {
        objectName: "rememberCard"
        title: qsTr("What Pellumar remembers")
        subtitle: qsTr("Choose what stays on this computer after you speak.")
        showsSubtitle: false
        padding: 0
        VornRow {
            title: qsTr("Keep a history of what I dictate")
            subtitle: qsTr("Saved privately on this computer. Turning it off stops saving new ones; what is already saved stays.")
            showsSubtitle: false
            VornSwitch {
                objectName: "historySwitch"
                label: qsTr("Save history")
                checked: privacy.page.historyEnabled
                onToggled: privacy.page.setHistoryEnabled(checked)
            }
        }
        Divider {}
        VornRow {
            title: qsTr("Keep recordings that didn't work")
            subtitle: qsTr("If Pellumar couldn't make out your words, it keeps the recording for a day so you can try again.")
            showsSubtitle: false
            VornSwitch {
                objectName: "failedAudioSwitch"
                label: qsTr("Keep failed audio")
                enabled: privacy.page.historyEnabled
                checked: privacy.page.retainsFailedAudio
                onToggled: privacy.page.setRetainsFailedAudio(checked)
            }
        }
        Divider {}
        VornRow {
            title: qsTr("Keep my usage stats longer")
            subtitle: qsTr("Word counts, times and which apps you dictated in stay after your dictations are deleted. Your words and recordings are never kept by this.")
            showsSubtitle: false
            VornSwitch {
                id: usageSwitch
                objectName: "usageStatsSwitch"
                label: qsTr("Keep my usage stats longer")
                enabled: privacy.page.usageStatsSwitchEnabled
                checked: privacy.page.usageStatsEnabled
                // The switch keeps showing the stored choice; the new one waits for the alert.
                onToggled: {
                    const wanted = checked;
                    checked = Qt.binding(function() { return privacy.page.usageStatsEnabled });
                    privacy.page.requestUsageStats(wanted);
                }
            }
        }
    }

    LayoutRepeater {
        model: privacy.page.banners
        VornBanner {
            required property string modelData
            Layout.fillWidth: true
            kind: "danger"
            icon: "exclamationmark.triangle"
            text: modelData
        }
    }

    FlatCard {
        objectName: "savedCard"
        title: qsTr("Saved on this computer")
        subtitle: qsTr("Everything Pellumar is keeping right now. Hold a button to delete.")
        showsSubtitle: false
        padding: 0
        VornRow {
            objectName: "dictationsRow"
            title: qsTr("Your dictations")
            subtitle: privacy.page.dictationsSubtitle
            DeleteButton {
                objectName: "deleteDictations"
                enabled: privacy.page.canDeleteDictations
                action: function(finish) { privacy.page.deleteDictations(finish) }
            }
        }
        Divider {}
        VornRow {
            objectName: "recoveryRow"
            title: qsTr("Recordings waiting to be tried again")
            subtitle: privacy.page.recoverySubtitle
            DeleteButton {
                objectName: "deleteRecovery"
                enabled: privacy.page.canDeleteRecovery
                action: function(finish) { privacy.page.deleteRecoveryAudio(finish) }
            }
        }
        Divider {}
        VornRow {
            title: qsTr("Recordings you transcribe")
            subtitle: qsTr("Transcribed on this computer and never uploaded. The text is saved as plain text in your Transcribe folder and kept in the Transcribe list, outside the locked dictations. To delete one, remove it from the list and delete its .txt file yourself. Erase everything clears the list but not the files.")
            showsSubtitle: false
        }
        Divider {}
        VornRow {
            objectName: "replacementsRow"
            title: qsTr("Text replacements")
            subtitle: privacy.page.replacementsSubtitle
            DeleteButton {
                objectName: "deleteReplacements"
                enabled: privacy.page.canDeleteReplacements
                action: function(finish) { privacy.page.deleteReplacements(finish) }
            }
        }
        Divider {}
        VornRow {
            objectName: "modelsRow"
            title: qsTr("Downloaded models")
            subtitle: privacy.page.modelsSubtitle
            VornPrimaryButton {
                objectName: "manageModels"
                text: qsTr("Manage")
                minWidth: 108
                faceHeight: 32
                onClicked: privacy.page.openModels()
            }
        }
        Divider {}
        VornRow {
            objectName: "eraseRow"
            title: qsTr("Erase everything")
            subtitle: qsTr("Deletes all your dictations, recordings, stats, saved words and the Transcribe list, and starts fresh. Transcript .txt files in your folder stay. This can't be undone.")
            showsSubtitle: false
            // Why Reset cannot be pressed while a dictation runs; nothing to explain while it can.
            VornDisabledReason {
                reason: privacy.page.canErase ? "" : qsTr("Finish or cancel any dictation before resetting your data.")
                DeleteButton {
                    objectName: "eraseEverything"
                    label: qsTr("Reset")
                    enabled: privacy.page.canErase
                    action: function(finish) { privacy.page.eraseEverything(finish) }
                }
            }
        }
    }

    PrivacyAlert {
        id: usageAlert
        objectName: "usageStatsAlert"
        title: privacy.page.usageStatsAlertTitle
        message: privacy.page.usageStatsAlertMessage
        confirmTitle: privacy.page.usageStatsAlertConfirm
        destructive: privacy.page.usageStatsAlertIsDestructive
        onConfirmed: privacy.page.confirmUsageStats()
        onCancelled: privacy.page.cancelUsageStats()
    }
    Connections {
        target: privacy.page
        function onPendingChanged() {
            if (privacy.page.usageStatsAlertOpen) usageAlert.open();
            else if (usageAlert.opened) { usageAlert.answered = true; usageAlert.close() }
        }
    }
}
