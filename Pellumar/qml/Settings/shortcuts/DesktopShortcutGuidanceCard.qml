import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// How to start a dictation where the desktop keeps keyboard shortcuts to itself: the command to
// bind, this desktop's steps, the line for its configuration (sway) and, on GNOME, the button that
// adds the shortcut. Everything shown comes from the guidance model.
ColumnLayout {
    id: card

    required property QtObject guidance
    // The first run's step has little room: the numbered steps are left to the Shortcuts page; a
    // configuration line, the whole of the binding, stays.
    property bool compact: false
    readonly property bool commandMode: guidance.mode === "command"
    readonly property bool showsSteps: commandMode && !compact

    spacing: 10

    Text {
        Layout.fillWidth: true
        text: card.guidance.title
        font: VornTokens.typography.bodyStrong
        color: VornTokens.semantic.textPrimary
        wrapMode: Text.Wrap
    }
    Text {
        Layout.fillWidth: true
        text: card.guidance.summary
        font: VornTokens.typography.body
        color: VornTokens.semantic.textSecondary
        wrapMode: Text.Wrap
    }

    component CodeLine: Rectangle {
        id: code
        property string line: ""
        Layout.fillWidth: true
        implicitHeight: codeText.implicitHeight + 16
        radius: 6
        color: VornTokens.semantic.surfaceSunken
        border.width: 1
        border.color: VornTokens.semantic.border
        Text {
            id: codeText
            anchors.fill: parent
            anchors.margins: 8
            text: code.line
            font: VornTokens.typography.mono
            color: VornTokens.semantic.textPrimary
            wrapMode: Text.WrapAnywhere
            verticalAlignment: Text.AlignVCenter
        }
    }

    CodeLine {
        objectName: "guidanceCommand"
        visible: card.commandMode
        line: card.guidance.command
    }

    Text {
        visible: card.showsSteps && card.guidance.stepsTitle.length > 0
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: card.guidance.stepsTitle
        font: VornTokens.typography.captionStrong
        color: VornTokens.semantic.textSecondary
    }
    LayoutRepeater {
        model: card.showsSteps ? card.guidance.steps : []
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignTop
                text: (index + 1) + "."
                font: VornTokens.typography.body
                color: VornTokens.semantic.textTertiary
            }
            Text {
                Layout.fillWidth: true
                text: modelData
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
                wrapMode: Text.Wrap
            }
        }
    }
    CodeLine {
        objectName: "guidanceConfigurationLine"
        visible: card.commandMode && card.guidance.configurationLine.length > 0
        line: card.guidance.configurationLine
    }

    RowLayout {
        visible: card.guidance.offersGnomeShortcut
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 12
        VornSecondaryButton {
            objectName: "addGnomeShortcut"
            text: card.guidance.gnomeButtonLabel
            systemImage: "keyboard"
            onClicked: card.guidance.writeGnomeShortcut()
        }
        Item { Layout.fillWidth: true }
    }
    VornBanner {
        objectName: "gnomeShortcutStatus"
        visible: card.guidance.gnomeStatus.length > 0
        kind: card.guidance.gnomeStatusIsError ? "danger" : "success"
        icon: card.guidance.gnomeStatusIsError ? "exclamationmark.triangle" : "checkmark.circle.fill"
        text: card.guidance.gnomeStatus
    }
}
