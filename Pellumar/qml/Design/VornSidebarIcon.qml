import QtQuick
import QtQuick.Window
import Pellumar.Design

// A page's picture: its artwork, fitted into the square without stretching, or, without
// artwork, the indigo tile with `fallbackSymbol`. Decorative: the row or header holding it
// carries the label.
Item {
    id: sidebarIcon

    // The icon's raw value ("general", "input-device").
    property string icon: ""
    property string fallbackSymbol: "circle"
    property real size: 30
    readonly property url artwork: VornTokens.sidebarArtwork(icon, Screen.devicePixelRatio)
    readonly property bool hasArtwork: artwork.toString().length > 0

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: sidebarIcon.hasArtwork
        source: sidebarIcon.artwork
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        smooth: true
        mipmap: true
        sourceSize: Qt.size(sidebarIcon.size * Screen.devicePixelRatio, sidebarIcon.size * Screen.devicePixelRatio)
    }
    Loader {
        active: !sidebarIcon.hasArtwork
        sourceComponent: VornGradientTile {
            systemImage: sidebarIcon.fallbackSymbol
            gradient: VornTokens.gradient.indigo
            size: sidebarIcon.size
        }
    }
}
