import QtQuick
import QtQuick.Window
import Pellumar.Design

// The settings window. Its controller sizes, places, shows and hides it; the launch show fades
// the window in while the content rises 8 into place.
Window {
    id: window

    // The root model (sections, selection, badge, toast), the minimum content size and the
    // window's presence, from the controller.
    required property QtObject root
    required property QtObject windowLayout
    required property QtObject presence
    // The Models page's model; none in a window built without a model manager.
    property QtObject modelsPage: null
    readonly property bool reduceMotion: VornTokens.reduceMotion

    function playLaunch() {
        rise.y = 8;
        riseAnimation.restart();
        fadeAnimation.restart();
    }
    function finishLaunch() {
        fadeAnimation.stop();
        riseAnimation.stop();
        rise.y = 0;
        window.opacity = 1;
    }

    width: 935
    height: 720
    title: "Pellumar"
    color: VornTokens.primitive.base
    flags: Qt.Window

    SettingsRoot {
        id: content
        anchors.fill: parent
        root: window.root
        windowLayout: window.windowLayout
        modelsPage: window.modelsPage
        onScreen: window.presence.isOnScreen
        transform: Translate { id: rise }
    }

    NumberAnimation {
        id: riseAnimation
        objectName: "PellumarLaunchContentRise"
        target: rise
        property: "y"
        from: 8
        to: 0
        duration: 360
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: fadeAnimation
        target: window
        property: "opacity"
        from: 0
        to: 1
        duration: 320
        easing.type: Easing.InOutCubic
    }
}
