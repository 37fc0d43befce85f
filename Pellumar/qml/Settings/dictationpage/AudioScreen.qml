import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The microphone section: a warning when the last dictation heard nothing, the grid of input
// devices, quiet speech and the microphone check.
ColumnLayout {
    id: screen

    required property QtObject model
    property color hue: VornTokens.insights.blueBright
    readonly property QtObject settings: model.settings
    readonly property bool dictating: model.dictationActive

    objectName: "audioScreen"
    spacing: 16

    VornBanner {
        id: quietBanner
        objectName: "quietDeviceBanner"
        Layout.fillWidth: true
        kind: "warn"
        icon: "waveform.slash"
        text: screen.model.quietBanner
        visible: opacity > 0
        opacity: screen.model.quietBanner.length > 0 ? 1 : 0
        transform: Translate { y: quietBanner.opacity < 1 && !VornTokens.reduceMotion ? -6 * (1 - quietBanner.opacity) : 0 }
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
    }

    FlatCard {
        Layout.fillWidth: true
        title: qsTr("Input device")
        subtitle: screen.settings.microphoneSelectionDescription
        showsSubtitle: false
        padding: 0

        // A column, not a layout: the tiles' sizes and the texts' lines follow the card's width,
        // and a layout within the card's, built a little each frame, can keep the height it
        // measured at an earlier width for good.
        Column {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            // The tiles' sizes come from the width the card gives this area; the area asks for
            // no width of its own, so the sizes never feed back into the card's.
            Item {
                id: gridArea
                objectName: "microphoneGrid"
                width: parent.width
                height: grid.height
                enabled: !screen.settings.isCheckingMicrophone
                readonly property var metrics: screen.model.metrics(width > 0 ? width : 600)
                Grid {
                    id: grid
                    columns: 3
                    columnSpacing: 12
                    rowSpacing: 12
                    Repeater {
                        model: screen.model.tiles
                        MicrophoneTile {
                            required property var modelData
                            tileData: modelData
                            width: Math.max(10, gridArea.metrics.tileWidth)
                            height: gridArea.metrics.tileHeight
                            glyphSize: gridArea.metrics.glyphSize
                            nameHeight: gridArea.metrics.nameHeight
                            // The chosen mark, not the page's bright hue: it must stand out on a light keycap.
                            hue: VornTokens.component.chosenGlyph
                            onChoose: screen.model.choose(modelData.id)
                        }
                    }
                }
            }

            VornCheckBox {
                id: quietSpeech
                objectName: "quietSpeech"
                // Whole pixels, as a layout gives it.
                width: Math.ceil(implicitWidth)
                height: Math.ceil(implicitHeight)
                text: qsTr("Quiet speech (experimental)")
                checked: screen.settings.quietSpeechEnabled
                enabled: !screen.dictating && !screen.settings.isCheckingMicrophone
                onToggled: {
                    screen.settings.setQuietSpeechEnabled(checked);
                    // A change the model ignored (a dictation started) keeps the old state.
                    checked = Qt.binding(function() { return screen.settings.quietSpeechEnabled; });
                }
            }
            Text {
                width: parent.width
                height: Math.ceil(implicitHeight)
                text: qsTr("More sensitive speech detection. Review every result before insertion; paste on pause is disabled.")
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                wrapMode: Text.Wrap
            }
            // The button in a row layout of its own, which sizes it as a layout does: its label is
            // centred on the width it is given.
            RowLayout {
                spacing: 0
                VornSecondaryButton {
                    objectName: "checkMicrophone"
                    text: screen.model.checkButtonTitle
                    enabled: !screen.dictating
                    onClicked: screen.model.toggleCheck()
                }
            }
            Text {
                objectName: "microphoneCheckMessage"
                width: parent.width
                height: Math.ceil(implicitHeight)
                visible: text.length > 0
                text: screen.settings.microphoneCheckMessage
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // The row reaches to the card's edges from an item as wide as the column: a child
            // wider than the column would widen it, and the row with it, without end.
            Item {
                visible: screen.model.noMicrophones
                width: parent.width
                height: noMicrophones.height
                VornRow {
                    id: noMicrophones
                    objectName: "noMicrophones"
                    x: -16
                    width: parent.width + 32
                    height: Math.ceil(implicitHeight)
                    title: qsTr("No connected microphones found")
                    subtitle: qsTr("Connect a microphone, then reopen this screen.")
                    showsSubtitle: false
                }
            }
        }
    }
}
