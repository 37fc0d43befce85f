import QtQuick
import Qt5Compat.GraphicalEffects
import Pellumar.Overlay
import Pellumar.Design

// The last five live words on one line: each new word rises into place, each word that drops
// off the front slides away; "Listening…" until the first word arrives. When the words are wider
// than the strip they scroll so that the newest stay in view, and the oldest fade out at the
// leading edge rather than being chopped off there.
Item {
    id: strip

    property string transcript: ""
    property bool reduceMotion: false
    readonly property int duration: reduceMotion ? 160 : 300
    readonly property bool overflowing: row.contentWidth > row.width + 0.5
    // How far in from the leading edge the oldest words fade in when they do not fit.
    readonly property real fadeWidth: 18
    // The blur and the leading fade are shader effects, which Qt Quick's software renderer cannot
    // draw: there a layer for them would cost a picture of its words at every frame and show
    // nothing at all in their place, so the words are drawn sharp and cut at the edge instead.
    readonly property bool effectsDrawn: GraphicsInfo.api !== GraphicsInfo.Software

    implicitHeight: 16
    clip: true
    // What a screen reader says: the words, or that nothing has been heard yet.
    readonly property string accessibleLabel: transcript === "" ? qsTr("Listening") : transcript
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleLabel

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Listening…")
        font.pixelSize: 12
        font.weight: Font.Medium
        color: VornTokens.semantic.textSecondary
        opacity: row.shownTranscript === "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: strip.duration; easing.type: Easing.OutCubic } }
        Accessible.ignored: true
    }

    // The words and all their motion: see LiveWordsRow. A new transcript is taken on the next step
    // of the animation timer, so that the words it moves land in the frame that step draws for the
    // voice matrix and every other motion, instead of asking for a frame of their own a few
    // milliseconds before it; the row lays the change out there and then.
    LiveWordsRow {
        id: row
        objectName: "liveWordRow"
        anchors.fill: parent
        transcript: strip.transcript
        duration: strip.duration
        reduceMotion: strip.reduceMotion
        spacing: 3.5
        layer.enabled: strip.overflowing && strip.effectsDrawn
        layer.effect: OpacityMask { maskSource: leadingFade }

        // One word, which the row fades, sizes, shifts and places. The arrival's rise and the
        // departure's slide are moved in the word's shift, and the blur of both drawn where shaders
        // are.
        delegate: Text {
            property alias rise: shift.y
            property alias slide: shift.x
            property real blur: 0
            layer.enabled: strip.effectsDrawn && blur > 0.05
            layer.effect: FastBlur { radius: blur; transparentBorder: true }
            transformOrigin: Item.Bottom
            transform: Translate { id: shift }
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: Font.Medium
            color: VornTokens.semantic.textPrimary
            Accessible.ignored: true
        }
    }

    // Clear at the leading edge, opaque from `fadeWidth` on.
    Rectangle {
        id: leadingFade
        width: row.width
        height: row.height
        visible: false
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: Math.min(strip.fadeWidth / Math.max(row.width, 1), 1); color: "white" }
            GradientStop { position: 1; color: "white" }
        }
    }
}
