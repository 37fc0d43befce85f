import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Overlay

// The five ways of drawing the voice, each previewed by the same made-up voice. The voice speaks
// only while this card is on screen and the window can be seen.
FlatCard {
    id: card

    required property QtObject model
    property color hue: VornTokens.insights.blueBright
    property bool onScreen: true

    objectName: "barAnimationCard"
    title: qsTr("Bar animation")
    subtitle: qsTr("How your voice is drawn in the bar, pill and notch.")
    showsSubtitle: false
    padding: 0

    Binding { target: card.model; property: "onScreen"; value: card.onScreen && card.visible }
    Component.onDestruction: card.model.onScreen = false

    LayoutRepeater {
        model: card.model.styles
        ColumnLayout {
            id: entry
            required property var modelData
            required property int index
            readonly property bool chosen: card.model.chosenStyle === modelData.name
            Layout.fillWidth: true
            spacing: 0
            FlatDivider { visible: entry.index > 0 }
            ChoiceRow {
                objectName: "dotStyle-" + entry.modelData.name
                name: entry.modelData.displayName
                character: entry.modelData.character
                hint: qsTr("Draws your voice this way")
                chosen: entry.chosen
                hue: card.hue
                onClicked: card.model.chosenStyle = entry.modelData.name
                Rectangle {
                    width: 148
                    height: 32
                    radius: 16
                    color: "black"
                    VornDotMatrixView {
                        anchors.fill: parent
                        anchors.margins: 2
                        model: card.model.voice
                        mode: "voice"
                        columns: 0
                        rows: 0
                        pitch: 3.2
                        dotSize: 2.2
                        // The overlay's own dark look on its black plate, whatever the window's appearance.
                        tint: VornTokens.inDark.semantic.textPrimary
                        glow: VornTokens.inDark.semantic.accent
                        alarmTint: VornTokens.inDark.semantic.danger
                        reduceMotion: false
                        style: entry.modelData.name
                        squareTop: false
                        active: true
                        onScreen: card.onScreen
                        // The voice speaks twenty times a second; between its frames there is
                        // nothing new to draw.
                        followsVoice: true
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "transparent"
                        border.width: 1
                        border.color: entry.chosen ? card.hue
                                                   : Qt.rgba(VornTokens.semantic.textPrimary.r,
                                                             VornTokens.semantic.textPrimary.g,
                                                             VornTokens.semantic.textPrimary.b, 0.12)
                        Behavior on border.color { ColorAnimation { duration: VornTokens.reduceMotion ? 0 : 280 } }
                    }
                }
            }
        }
    }
}
