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
    // The Dictation page's models; none in a window built without them.
    property QtObject dictationPage: null
    // The first-run screen's model, the settings model and the shortcuts' model; without a
    // screen model the window always shows the settings.
    property QtObject onboarding: null
    property QtObject settings: null
    property QtObject shortcuts: null
    readonly property bool showsOnboarding: root.onboardingPresented && onboarding !== null && settings !== null
    readonly property bool reduceMotion: VornTokens.reduceMotion

    // The first-run screen is built afresh each time it is put into the window's content, and
    // taken out when the window closes or the flow ends.
    function syncOnboarding() {
        if (window.showsOnboarding && window.visible) {
            if (!onboardingScreen.item)
                onboardingScreen.setSource("qrc:/qt/qml/Pellumar/Onboarding/OnboardingScreen.qml",
                                           { model: window.onboarding, settings: window.settings,
                                             shortcuts: window.shortcuts });
        } else if (onboardingScreen.item) {
            onboardingScreen.source = "";
        }
    }
    onShowsOnboardingChanged: syncOnboarding()
    onVisibleChanged: syncOnboarding()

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
        visible: !window.showsOnboarding
        anchors.fill: parent
        root: window.root
        windowLayout: window.windowLayout
        modelsPage: window.modelsPage
        dictationPage: window.dictationPage
        settings: window.settings
        onScreen: window.presence.isOnScreen
        transform: Translate { id: rise }
    }

    Loader {
        id: onboardingScreen
        objectName: "onboardingScreen"
        anchors.fill: parent
        transform: Translate { y: rise.y }
        onLoaded: item.onScreen = Qt.binding(function() { return window.presence.isOnScreen; })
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
