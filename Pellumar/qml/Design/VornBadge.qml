import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A capsule holding one short word, coloured by `kind` ("neutral", "success", "accent",
// "danger", "warn"), optionally led by a dot and a symbol. Exactly 20 high; the text stays on
// one line. A status colour is made readable on its tint over `ground`, what the badge sits on
// (a plain surface unless told).
Rectangle {
    id: badge

    property string text: ""
    property string kind: "neutral"
    property string systemImage: ""
    property bool showsDot: false
    property color ground: VornTokens.semantic.surface
    readonly property color ink: kind === "neutral" ? VornTokens.semantic.textSecondary
                                                    : VornTokens.readableInk(VornTokens.semantic[kind], Qt.tint(ground, fill))
    readonly property color fill: kind === "neutral" ? VornTokens.semantic.surfaceRaised : VornTokens.semantic[kind + "Muted"]

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 20
    height: 20
    radius: 10
    color: fill
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 5
        Rectangle { visible: badge.showsDot; width: 6; height: 6; radius: 3; color: badge.ink }
        VornSymbol { visible: badge.systemImage.length > 0; symbol: badge.systemImage; size: 11; color: badge.ink }
        Text {
            Layout.fillWidth: true
            text: badge.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font: VornTokens.typography.badge
            color: badge.ink
        }
    }
}
