import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Dictation page: the bar, the way the voice is drawn in it, the microphone and the sounds,
// in that order. Its cards start afresh each time the page is put on screen.
Item {
    id: dictationPage

    required property var section
    // The page's models; without them the page shows only its frame.
    property QtObject page: null
    // False while the window cannot be seen: the previews stop.
    property bool onScreen: true
    readonly property color hue: VornTokens.insights.blueBright

    objectName: "sectionPage-Dictation"

    Component.onCompleted: if (page) page.appeared()
    Component.onDestruction: if (page) page.disappeared()

    VornScreen {
        icon: "mic"
        title: dictationPage.section.name
        subtitle: qsTr("Your dictation bar, microphone and sounds.")
        pageIcon: dictationPage.section.pageIcon
        hue: dictationPage.hue

        Loader {
            Layout.fillWidth: true
            active: dictationPage.page !== null
            sourceComponent: ColumnLayout {
                spacing: 16
                DictationBarCard {
                    Layout.fillWidth: true
                    settings: dictationPage.page.settings
                }
                BarAnimationCard {
                    Layout.fillWidth: true
                    model: dictationPage.page.barAnimation
                    hue: dictationPage.hue
                    onScreen: dictationPage.onScreen
                }
                AudioScreen {
                    Layout.fillWidth: true
                    model: dictationPage.page.audio
                    hue: dictationPage.hue
                }
                SoundsCard {
                    Layout.fillWidth: true
                    model: dictationPage.page.sounds
                    hue: dictationPage.hue
                }
            }
        }
    }
}
