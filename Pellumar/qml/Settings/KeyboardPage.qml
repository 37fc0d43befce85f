import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Keyboard page: the shortcuts as tiles, with the message of a refused change under them.
Item {
    id: keyboardPage

    required property var section
    // The shortcuts' model; without one the page shows only its frame.
    property QtObject shortcuts: null

    objectName: "sectionPage-Keyboard"

    VornScreen {
        anchors.fill: parent
        icon: keyboardPage.section.drawnSymbol
        title: keyboardPage.section.name
        pageIcon: keyboardPage.section.pageIcon
        hue: VornTokens.insights.blueBright

        Loader {
            Layout.fillWidth: true
            active: keyboardPage.shortcuts !== null
            sourceComponent: ColumnLayout {
                spacing: 12
                ShortcutsScreen {
                    Layout.fillWidth: true
                    model: keyboardPage.shortcuts
                    tiles: "keyboard"
                }
                ErrorBanner {
                    objectName: "shortcutError"
                    visible: message.length > 0
                    message: keyboardPage.shortcuts.shortcutError
                }
            }
        }
    }
}
