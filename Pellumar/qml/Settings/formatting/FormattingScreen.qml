import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Formatting content of the Personalisation page: the level, the model and switches, the
// tone per kind of application, and the spoken-commands reference, stacked. Every control shows
// the page model's value and hands a change straight back to it.
ColumnLayout {
    id: screen

    required property QtObject model

    objectName: "formattingScreen"
    Layout.fillWidth: true
    spacing: 16

    Component.onCompleted: model.pageShown()

    FlatCard {
        objectName: "formattingLevelCard"
        title: qsTr("Formatting level")
        subtitle: qsTr("How much Pellumar tidies your words before it types them.")
        showsSubtitle: false
        padding: 16
        FormattingLevelPicker {
            cards: screen.model.levelCards
            onChosen: function(mode) { screen.model.chooseLevel(mode) }
        }
    }

    FlatCard {
        title: qsTr("Text formatting")
        subtitle: qsTr("The model and rules behind every transcript.")
        showsSubtitle: false
        padding: 0
        VornRow {
            title: qsTr("Formatting model")
            subtitle: screen.model.modelExplanation
            showsSubtitle: false
            VornMenuPicker {
                id: modelPicker
                objectName: "formattingModelPicker"
                label: qsTr("Formatting model")
                options: screen.model.modelOptions
                selection: screen.model.modelSelection
                minWidth: 170
                flat: true
                title: function(option) { return screen.model.modelTitle(option) }
                // Only a pick writes; the selection then shows what the page model kept.
                onPicked: function(option) {
                    screen.model.chooseModel(option);
                    modelPicker.selection = Qt.binding(function() { return screen.model.modelSelection });
                }
            }
        }
        VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
        VornRow {
            title: qsTr("Spoken commands")
            subtitle: qsTr("\u201Cthinking emoji\u201D becomes \uD83E\uDD14, \u201Copen parenthesis\u201D becomes (")
            showsSubtitle: false
            VornSwitch {
                objectName: "spokenCommandsSwitch"
                label: qsTr("Spoken commands")
                checked: screen.model.voiceCommandsEnabled
                onToggled: screen.model.setVoiceCommandsEnabled(checked)
            }
        }
        VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
        VornRow {
            title: qsTr("Commit on pause")
            subtitle: qsTr("Insert stable phrases during longer dictations")
            showsSubtitle: false
            VornSwitch {
                objectName: "commitOnPauseSwitch"
                label: qsTr("Commit on pause")
                checked: screen.model.commitOnPauseEnabled
                onToggled: screen.model.setCommitOnPauseEnabled(checked)
            }
        }
    }

    FlatCard {
        title: qsTr("Tone")
        subtitle: qsTr("How your dictation reads in each kind of app. Applies at the Clean and Polished levels.")
        showsSubtitle: false
        padding: 0
        LayoutRepeater {
            // By count: a tone change updates the rows in place, not under the menu that made it.
            model: screen.model.toneRows.length
            // Each row by place, not a layout: a title short of room wraps, and a layout within
            // the card's, built a little each frame, can keep the height it measured at an
            // earlier width for good. Its height is the divider's and the row's own, never one
            // that waits for the width.
            delegate: Item {
                id: toneRow
                required property int index
                readonly property var modelData: screen.model.toneRows[index]
                Layout.fillWidth: true
                implicitHeight: toneLine.y + toneLine.height
                VornPanelDivider {
                    id: toneDivider
                    visible: toneRow.index > 0
                    x: 16
                    width: Math.max(0, parent.width - 32)
                }
                VornRow {
                    id: toneLine
                    y: toneDivider.visible ? toneDivider.height : 0
                    width: parent.width
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
                    title: toneRow.modelData.title
                    subtitle: toneRow.modelData.subtitle
                    showsSubtitle: false
                    VornMenuPicker {
                        id: tonePicker
                        objectName: "tonePicker-" + toneRow.modelData.context
                        label: toneRow.modelData.pickerLabel
                        options: screen.model.toneOptions
                        selection: toneRow.modelData.tone
                        minWidth: 150
                        flat: true
                        title: function(option) { return screen.model.toneTitle(option) }
                        onPicked: function(option) {
                            screen.model.chooseTone(toneRow.modelData.context, option);
                            tonePicker.selection = Qt.binding(function() { return toneRow.modelData.tone });
                        }
                    }
                }
            }
        }
    }

    SpokenCommandsSheet {
        model: screen.model
    }
}
