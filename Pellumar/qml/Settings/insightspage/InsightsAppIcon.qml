import QtQuick
import Pellumar.Design

// An application's icon in a breakdown row: its own icon when one was found, else a letter tile
// (the name's initial, white, on a gradient of the row's hue, deep enough for it to read). Hidden from assistive technologies:
// the row carries the label.
Item {
    id: appIcon

    property string iconSource: ""
    property string iconTheme: ""
    property string initial: "?"
    property color hue: VornTokens.insights.blue

    readonly property bool showsIcon: (iconSource !== "" || iconTheme !== "") && image.ready

    implicitWidth: 30
    implicitHeight: 30
    Accessible.ignored: true

    VornApplicationIcon {
        id: image
        objectName: "appIconImage"
        anchors.fill: parent
        visible: appIcon.showsIcon
        source: appIcon.iconSource
        iconName: appIcon.iconTheme
    }
    Rectangle {
        objectName: "appIconLetter"
        visible: !appIcon.showsIcon
        anchors.centerIn: parent
        width: 26
        height: 26
        radius: 7
        // The row's hue deepened just enough for the white letter to read on every part of the
        // gradient (a yellow or cyan tile left it at under 2:1).
        gradient: Gradient {
            GradientStop { position: 0; color: VornTokens.readableInk(Qt.lighter(appIcon.hue, 1.18), VornTokens.semantic.textOnAccent) }
            GradientStop { position: 1; color: VornTokens.readableInk(appIcon.hue, VornTokens.semantic.textOnAccent) }
        }
        Text {
            anchors.centerIn: parent
            text: appIcon.initial
            font.pixelSize: 13
            font.weight: Font.Bold
            color: VornTokens.semantic.textOnAccent
        }
    }
}
