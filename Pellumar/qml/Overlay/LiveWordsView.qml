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

    // The transcript the words show: a new one is taken on the next step of the animation timer,
    // so that the words it moves land in the frame that step draws for the voice matrix and every
    // other motion, instead of asking for a frame of their own a few milliseconds before it. The
    // row lays the change out there and then: its words made or reused, placed and set moving
    // while the window draws, in its polish, would ask for yet another frame just after that one.
    // The strip starts with the transcript it was made with.
    property string shownTranscript: transcript
    Component.onCompleted: shownTranscript = transcript
    onTranscriptChanged: nextStep.request()
    NextAnimationStep {
        id: nextStep
        onStepped: {
            strip.shownTranscript = strip.transcript
            row.forceLayout()
        }
    }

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
        opacity: strip.shownTranscript === "" ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: strip.duration; easing.type: Easing.OutCubic } }
        Accessible.ignored: true
    }

    ListView {
        id: row
        objectName: "liveWordRow"
        anchors.fill: parent
        orientation: ListView.Horizontal
        spacing: 3.5
        interactive: false
        // A word that left is kept for the next to arrive: a new word then costs no new item.
        reuseItems: true
        // No word is current: a current one would have the view make an empty highlight item and
        // glide it after that word at every move, for nothing anyone sees.
        currentIndex: -1
        model: LiveWordsModel { transcript: strip.shownTranscript }
        onContentWidthChanged: keepNewestInView()
        onWidthChanged: keepNewestInView()
        function keepNewestInView() { contentX = originX + Math.max(contentWidth - width, 0) }
        // The words glide along as a new one pushes the line on; under reduced motion they jump.
        Behavior on contentX {
            enabled: !strip.reduceMotion
            NumberAnimation { duration: strip.duration; easing.type: Easing.OutCubic }
        }
        layer.enabled: strip.overflowing && strip.effectsDrawn
        layer.effect: OpacityMask { maskSource: leadingFade }

        delegate: Text {
            required property var model
            // The arrival's rise and the departure's slide, moved straight in the word's shift, and
            // the blur of both.
            property alias rise: shift.y
            property alias slide: shift.x
            property real blur: 0
            // The arrival's and the departure's change of size, drawn in steps of a fiftieth (under
            // a quarter of a pixel of the words' height). Text drawn at a new scale is rasterised
            // afresh: the eight scales of these steps stay in the font's glyph cache from one word
            // to the next, where a new scale at every frame never does.
            property real grow: 1
            scale: Math.round(grow * 50) / 50
            text: model.text
            // A kept word comes back as it was when it left: faded, slid, shrunk and blurred.
            ListView.onReused: {
                opacity = 1
                grow = 1
                rise = 0
                slide = 0
                blur = 0
                transformOrigin = Item.Bottom
            }
            layer.enabled: strip.effectsDrawn && blur > 0.05
            layer.effect: FastBlur { radius: blur; transparentBorder: true }
            transformOrigin: Item.Bottom
            transform: Translate { id: shift }
            height: row.height
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: Font.Medium
            color: VornTokens.semantic.textPrimary
            Accessible.ignored: true
        }

        // A new word fades in, grows from 0.86 at its bottom centre, rises 5 pt into place and
        // comes into focus.
        add: Transition {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: strip.duration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "grow"; from: strip.reduceMotion ? 1 : 0.86; to: 1; duration: strip.duration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "rise"; from: strip.reduceMotion ? 0 : 5; to: 0; duration: strip.duration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "blur"; from: strip.reduceMotion ? 0 : 3; to: 0; duration: strip.duration; easing.type: Easing.OutCubic }
            }
        }
        // A word that leaves fades out by 0.6 of the way, slides 12 pt toward the leading side,
        // shrinks a tenth and blurs.
        remove: Transition {
            PropertyAction { property: "transformOrigin"; value: Item.Right }
            ParallelAnimation {
                NumberAnimation { property: "opacity"; to: 0; duration: strip.duration * 0.625; easing.type: Easing.OutCubic }
                NumberAnimation { property: "slide"; to: strip.reduceMotion ? 0 : -12; duration: strip.duration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "grow"; to: strip.reduceMotion ? 1 : 0.9; duration: strip.duration; easing.type: Easing.OutCubic }
                NumberAnimation { property: "blur"; to: strip.reduceMotion ? 0 : 4; duration: strip.duration; easing.type: Easing.OutCubic }
            }
        }
        displaced: Transition {
            NumberAnimation { property: "x"; duration: strip.duration; easing.type: Easing.OutCubic }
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
