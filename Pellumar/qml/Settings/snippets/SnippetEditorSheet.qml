import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Pellumar.Design

// The sheet in which one snippet is written: name, trigger and content, then the options (other
// phrases, the applications, the date), the warnings at once and the errors after Save. Shown
// while the page model holds an editor; the editor model decides, the sheet only draws.
Popup {
    id: sheet

    required property QtObject page
    readonly property QtObject editor: page ? page.editor : null

    objectName: "snippetEditor"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 560
    height: editor ? Math.min(editor.sheetHeight(Screen.desktopAvailableHeight), parent ? parent.height - 24 : 640) : 640
    modal: true
    focus: true
    padding: 0
    // Opened and closed by the model, so that a close by Escape does not end the binding.
    onEditorChanged: editor ? open() : close()
    Component.onCompleted: if (editor) open()
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    // Escape cancels as the button does.
    onClosed: if (editor) editor.cancel()

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: sheet.visible
        onActivated: sheet.editor.save()
    }

    component FieldLabel: Text {
        font: VornTokens.typography.captionStrong
        color: VornTokens.semantic.textPrimary
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: VornTokens.semantic.border
    }

    contentItem: ColumnLayout {
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            spacing: 4
            Text {
                objectName: "snippetEditorTitle"
                text: sheet.editor ? sheet.editor.title : ""
                font: VornTokens.typography.sectionTitle
                color: VornTokens.semantic.textPrimary
            }
            Text {
                text: qsTr("Choose what to say and the text to insert.")
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
        }
        Divider {}

        ScrollView {
            id: form
            objectName: "snippetEditorForm"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                width: form.availableWidth - 40
                x: 20
                spacing: 16
                Item { Layout.preferredHeight: 4 }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    FieldLabel { text: qsTr("Name") }
                    VornTextInput {
                        objectName: "snippetName"
                        Layout.fillWidth: true
                        placeholder: qsTr("Work signature")
                        accessibleName: qsTr("Snippet name")
                        minWidth: 170
                        fieldHeight: 44
                        text: sheet.editor ? sheet.editor.name : ""
                        onTextChanged: if (sheet.editor && text !== sheet.editor.name) sheet.editor.name = text
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    FieldLabel { text: qsTr("Spoken trigger") }
                    VornTextInput {
                        objectName: "snippetTrigger"
                        Layout.fillWidth: true
                        placeholder: qsTr("insert my work signature")
                        accessibleName: qsTr("Spoken trigger")
                        minWidth: 170
                        fieldHeight: 44
                        text: sheet.editor ? sheet.editor.trigger : ""
                        onTextChanged: if (sheet.editor && text !== sheet.editor.trigger) sheet.editor.trigger = text
                    }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: qsTr("Use a distinctive phrase you would not say by accident.")
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textSecondary
                    }
                }
                VornTextArea {
                    objectName: "snippetContent"
                    label: qsTr("Content")
                    hint: qsTr("Inserted exactly as written, including line breaks.")
                    maxLength: 2000
                    cutsAtLimit: false
                    minHeight: 120
                    text: sheet.editor ? sheet.editor.content : ""
                    onTextChanged: if (sheet.editor && text !== sheet.editor.content) sheet.editor.content = text
                }

                // The options, under a disclosure row.
                VornPressButton {
                    objectName: "snippetOptions"
                    text: qsTr("Options")
                    Layout.fillWidth: true
                    implicitHeight: 24
                    Accessible.role: Accessible.Button
                    Accessible.checked: sheet.editor ? sheet.editor.showsOptions : false
                    onClicked: sheet.editor.showsOptions = !sheet.editor.showsOptions
                    RowLayout {
                        anchors.fill: parent
                        spacing: 6
                        VornSymbol {
                            symbol: "chevron.right"
                            size: 10
                            color: VornTokens.semantic.textSecondary
                            rotation: sheet.editor && sheet.editor.showsOptions ? 90 : 0
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Options")
                            font: VornTokens.typography.bodyStrong
                            color: VornTokens.semantic.textPrimary
                        }
                    }
                }
                ColumnLayout {
                    objectName: "snippetOptionsContent"
                    visible: sheet.editor ? sheet.editor.showsOptions : false
                    Layout.fillWidth: true
                    Layout.topMargin: -4
                    spacing: 16

                    VornTextArea {
                        objectName: "snippetAliases"
                        label: qsTr("Other spoken phrases")
                        hint: qsTr("Optional. Add one phrase per line.")
                        maxLength: 2000
                        cutsAtLimit: false
                        minHeight: 60
                        text: sheet.editor ? sheet.editor.aliases : ""
                        onTextChanged: if (sheet.editor && text !== sheet.editor.aliases) sheet.editor.aliases = text
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        FieldLabel { text: qsTr("Available in") }
                        SnippetMenuButton {
                            objectName: "snippetApps"
                            label: sheet.editor ? sheet.editor.appMenuTitle : ""
                            text: qsTr("Available in apps")
                            systemImage: "square.grid.2x2"
                            entries: {
                                const list = [{ title: qsTr("Every app") }, { divider: true }];
                                const apps = sheet.editor ? sheet.editor.appEntries : [];
                                for (let i = 0; i < apps.length; ++i) list.push({ title: apps[i].name, checked: apps[i].chosen });
                                return list;
                            }
                            onTriggered: index => {
                                if (index === 0) { sheet.editor.chooseEveryApp(); return; }
                                const app = sheet.editor.appEntries[index - 2];
                                sheet.editor.chooseApp(app.id, !app.chosen);
                            }
                        }
                        Text {
                            objectName: "snippetChosenApps"
                            visible: text.length > 0
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: sheet.editor ? sheet.editor.chosenAppNames : ""
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textSecondary
                        }
                    }
                    VornCheckBox {
                        objectName: "snippetUsesDate"
                        text: qsTr("Replace {date} with today’s date")
                        font: VornTokens.typography.body
                        checked: sheet.editor ? sheet.editor.usesDateVariable : false
                        onToggled: sheet.editor.usesDateVariable = checked
                    }
                    Rectangle {
                        visible: sheet.editor ? sheet.editor.usesDateVariable : false
                        Layout.fillWidth: true
                        implicitHeight: datePreview.implicitHeight + 24
                        radius: 8
                        color: VornTokens.insights.well
                        ColumnLayout {
                            id: datePreview
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 6
                            FieldLabel { text: qsTr("Date preview") }
                            TextEdit {
                                Layout.fillWidth: true
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.Wrap
                                text: sheet.editor ? sheet.editor.datePreview : ""
                                font: VornTokens.typography.caption
                                color: VornTokens.semantic.textPrimary
                            }
                        }
                    }
                }

                LayoutRepeater {
                    model: sheet.editor ? sheet.editor.warnings : []
                    delegate: RowLayout {
                        required property string modelData
                        objectName: "snippetWarning"
                        Layout.fillWidth: true
                        spacing: 6
                        VornSymbol { Layout.alignment: Qt.AlignTop; symbol: "exclamationmark.triangle"; size: 12; color: VornTokens.semantic.warn }
                        Text {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: modelData
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.warn
                        }
                    }
                }
                Item { Layout.preferredHeight: 4 }
            }
        }
        Divider {}

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 12
            LayoutRepeater {
                model: sheet.editor ? sheet.editor.errors : []
                delegate: RowLayout {
                    required property string modelData
                    objectName: "snippetError"
                    Layout.fillWidth: true
                    spacing: 6
                    VornSymbol { Layout.alignment: Qt.AlignTop; symbol: "exclamationmark.circle"; size: 12; color: VornTokens.semantic.danger }
                    Text {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: modelData
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.danger
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Item { Layout.fillWidth: true }
                VornSecondaryButton {
                    objectName: "snippetCancel"
                    text: qsTr("Cancel")
                    onClicked: sheet.editor.cancel()
                }
                VornPrimaryButton {
                    objectName: "snippetSave"
                    text: qsTr("Save")
                    onClicked: sheet.editor.save()
                }
            }
        }
    }
}
