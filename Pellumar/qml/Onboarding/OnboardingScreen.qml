import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Pellumar.Design

// The first-run screen in the settings window: the brand and the progress at the top, the
// current step in the middle (the welcome fitted without scrolling, every other step in a scroll
// area that starts at its top), and Back and Continue at the bottom. What shows and what the
// buttons do is the screen model's; this file only lays it out.
Rectangle {
    id: screen

    required property QtObject model
    required property QtObject settings
    property QtObject shortcuts: null
    property bool onScreen: true
    readonly property bool reduceMotion: VornTokens.reduceMotion
    readonly property string step: model.step

    color: VornTokens.insights.canvas
    clip: true
    Accessible.role: Accessible.Pane
    Accessible.name: model.pageLabel

    Component.onCompleted: model.appear()
    Component.onDestruction: model.disappear()

    Shortcut {
        sequences: ["Return", "Enter"]
        // In the test box Return is a new line, never the end of the flow.
        enabled: screen.model.canContinue && !(Window.activeFocusItem && Window.activeFocusItem.objectName === "testText")
        onActivated: screen.model.continueForward()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 16
            OnboardingBrand {}
            Item { Layout.fillWidth: true }
            RowLayout {
                spacing: 12
                Text {
                    objectName: "stepCounter"
                    text: screen.model.counterText
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textTertiary
                }
                Row {
                    spacing: 5
                    Accessible.ignored: true
                    Repeater {
                        model: screen.model.stepCount
                        Rectangle {
                            required property int index
                            readonly property bool current: index + 1 === screen.model.stepNumber
                            width: current ? 18 : 5
                            height: 5
                            radius: 2.5
                            color: index < screen.model.stepNumber ? VornTokens.semantic.accent : VornTokens.semantic.borderStrong
                            Behavior on width { NumberAnimation { duration: screen.reduceMotion ? 160 : 350; easing.type: Easing.OutCubic } }
                            Behavior on color { ColorAnimation { duration: screen.reduceMotion ? 160 : 350 } }
                        }
                    }
                }
            }
        }

        Item {
            id: content
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true

            WelcomeStep {
                id: welcome
                visible: screen.step === "welcome"
                width: Math.min(860, content.width - 48)
                anchors.centerIn: parent
                orbitSize: screen.model.welcomeOrbitSize(content.height - 32, restHeight)
                onScreen: screen.onScreen && visible
                orbitLabel: screen.model.orbitLabel
                orbitValue: screen.model.orbitValue
            }

            Flickable {
                id: scroller
                objectName: "stepScroller"
                visible: screen.step !== "welcome"
                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: Math.max(height, slot.height + 40)
                boundsBehavior: Flickable.StopAtBounds

                Item {
                    width: scroller.width
                    height: scroller.contentHeight
                    Loader {
                        id: slot
                        readonly property real limit: screen.step === "language" ? 640 : 800
                        width: Math.min(limit, scroller.width - 48)
                        x: (scroller.width - width) / 2
                        y: Math.max(20, (parent.height - height) / 2) + rise
                        property real rise: 0
                        sourceComponent: {
                            switch (screen.step) {
                            case "permissions": return permissionsStep;
                            case "shortcut": return shortcutStep;
                            case "language": return languageStep;
                            case "model": return modelStep;
                            case "formatting": return formattingStep;
                            case "hud": return hudStep;
                            case "test": return testStep;
                            default: return null;
                            }
                        }
                        onLoaded: {
                            scroller.contentY = 0;
                            entrance.restart();
                        }
                        ParallelAnimation {
                            id: entrance
                            NumberAnimation { target: slot; property: "opacity"; from: 0; to: 1; duration: screen.reduceMotion ? 160 : 350; easing.type: Easing.OutCubic }
                            NumberAnimation { target: slot; property: "rise"; from: screen.reduceMotion ? 0 : 6; to: 0; duration: screen.reduceMotion ? 160 : 350; easing.type: Easing.OutCubic }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: VornTokens.semantic.border
        }

        RowLayout {
            objectName: "footer"
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            VornSecondaryButton {
                objectName: "backButton"
                visible: screen.model.showsBack
                text: qsTr("Back")
                onClicked: screen.model.back()
            }
            Item { Layout.fillWidth: true }
            VornPrimaryButton {
                objectName: "continueButton"
                text: screen.model.continueTitle
                enabled: screen.model.canContinue
                onClicked: screen.model.continueForward()
            }
        }
    }

    Component { id: permissionsStep; PermissionsStep { settings: screen.settings } }
    Component {
        id: shortcutStep
        ShortcutStep { model: screen.model; shortcuts: screen.shortcuts; availableHeight: content.height }
    }
    Component { id: languageStep; LanguageStep { model: screen.model } }
    Component { id: modelStep; ModelStep { model: screen.model; dictationUnderway: screen.model.dictationUnderway } }
    Component { id: formattingStep; FormattingStep { model: screen.model } }
    Component { id: hudStep; HudStep { model: screen.model; settings: screen.settings } }
    Component { id: testStep; TestStep { model: screen.model; onboarding: screen.model.onboarding } }
}
