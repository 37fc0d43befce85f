import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The word check's row: Download before the model is in place (or why there is none while no
// published file of it exists), Cancel with the progress while it
// downloads, Remove and the by-ear switch once installed; a download or removal error under it.
ColumnLayout {
    id: wordCheck

    required property QtObject page
    readonly property QtObject profile: page.profile
    readonly property string action: page.wordCheckAction

    objectName: "wordCheckRow"
    Layout.fillWidth: true
    spacing: 0

    VornRow {
        title: qsTr("Listen again for names")
        subtitle: wordCheck.page.wordCheckExplanation
        showsSubtitle: false
        RowLayout {
            spacing: 8
            FlatButton {
                objectName: "cancelWordCheck"
                visible: wordCheck.action === "cancel"
                text: qsTr("Cancel")
                onClicked: wordCheck.profile.cancelWordCheckDownload()
            }
            FlatButton {
                objectName: "removeWordCheck"
                visible: wordCheck.action === "remove"
                text: qsTr("Remove")
                onClicked: wordCheck.page.removeWordCheck()
            }
            VornSwitch {
                objectName: "checksWordsByEarSwitch"
                visible: wordCheck.action === "remove"
                label: qsTr("Listen again for names")
                checked: wordCheck.profile.checksWordsByEar
                onToggled: wordCheck.profile.checksWordsByEar = checked
            }
            FlatButton {
                objectName: "downloadWordCheck"
                visible: wordCheck.action === "download"
                text: qsTr("Download")
                onClicked: wordCheck.profile.downloadWordCheck()
            }
        }
    }
    VornProgressBar {
        objectName: "wordCheckProgress"
        visible: wordCheck.action === "cancel"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        value: wordCheck.profile.wordCheckDownload
        showsPercentage: true
    }
    Text {
        objectName: "wordCheckUnavailable"
        visible: wordCheck.action === "unavailable"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        text: wordCheck.page.wordCheckUnavailableNote
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
    }
    PrivacyAlert {
        id: removal
        objectName: "wordCheckRemovalAlert"
        title: qsTr("Remove the word check's model?")
        message: qsTr("Dictation goes on without listening again for your Dictionary words until the model is back.")
        confirmTitle: qsTr("Remove")
        destructive: true
        onConfirmed: wordCheck.page.confirmWordCheckRemoval()
        onCancelled: wordCheck.page.cancelWordCheckRemoval()
    }
    Connections {
        target: wordCheck.page
        function onWordCheckRemovalChanged() {
            if (wordCheck.page.wordCheckRemovalAsked) removal.open();
            else if (removal.visible) removal.close();
        }
    }
    Text {
        objectName: "wordCheckError"
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 12
        text: wordCheck.profile.wordCheckErrorMessage
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.danger
    }
}
