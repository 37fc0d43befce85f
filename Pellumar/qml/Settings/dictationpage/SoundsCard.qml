import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The cue sounds: on or off, their volume and one of six sets. Choosing a set, or switching the
// sounds on, plays the set; letting go of the slider plays the start cue at the new level.
FlatCard {
    id: card

    required property QtObject model
    property color hue: VornTokens.insights.blueBright

    objectName: "soundsCard"
    title: qsTr("Sounds")
    subtitle: qsTr("Short tones when dictation starts, stops, finishes and fails.")
    showsSubtitle: false
    padding: 0

    VornRow {
        title: qsTr("Play sounds")
        VornSwitch {
            objectName: "playSounds"
            label: qsTr("Play sounds")
            checked: card.model.enabled
            onToggled: card.model.enabled = checked
        }
    }
    FlatDivider {}
    VornRow {
        title: qsTr("Volume")
        enabled: card.model.enabled
        opacity: card.model.enabled ? 1 : 0.55
        Row {
            spacing: 8
            VornSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "speaker.fill"
                size: 11
                color: VornTokens.semantic.textSecondary
            }
            VornSlider {
                objectName: "volume"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                from: 0
                to: 1
                label: qsTr("Volume")
                tint: card.hue
                value: card.model.volume
                onMoved: card.model.volume = value
                onPressedChanged: card.model.volumeEditingChanged(pressed)
            }
            VornSymbol {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "speaker.wave.3.fill"
                size: 11
                color: VornTokens.semantic.textSecondary
            }
        }
    }
    LayoutRepeater {
        model: card.model.sets
        ColumnLayout {
            id: entry
            required property var modelData
            readonly property bool chosen: card.model.soundSet === modelData.name
            Layout.fillWidth: true
            spacing: 0
            FlatDivider {}
            ChoiceRow {
                objectName: "soundSet-" + entry.modelData.name
                name: entry.modelData.displayName
                character: entry.modelData.character
                hint: qsTr("Uses this set and plays it")
                chosen: entry.chosen
                hue: card.hue
                enabled: card.model.enabled
                opacity: card.model.enabled ? 1 : 0.55
                onClicked: card.model.chooseSet(entry.modelData.name)
                VornSymbol {
                    symbol: "play.fill"
                    size: 11
                    color: entry.chosen ? card.hue : VornTokens.semantic.textSecondary
                }
            }
        }
    }
}
