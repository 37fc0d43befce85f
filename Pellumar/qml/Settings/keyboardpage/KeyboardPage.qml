import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Keyboard page: the activation key and mouse button, the message of a refused change, the
// shortcuts as tiles, the languages the next-language shortcut steps through, and dictation
// links. No capture outlives the page.
Item {
    id: keyboardPage

    required property var section
    // The shortcuts' model; without one the page shows only its frame.
    property QtObject shortcuts: null
    // The page's other cards; without them the page shows the shortcuts alone.
    property QtObject page: null
    readonly property color hue: VornTokens.insights.blueBright

    objectName: "sectionPage-Keyboard"

    // Once the page is in view. A page built in the background, out of view, would otherwise wait
    // for the cards below its shortcuts, which are built after it on purpose.
    property bool seen: false
    onVisibleChanged: if (visible) seen = true
    Component.onCompleted: {
        seen = visible;
        if (page) page.appeared();
    }
    Component.onDestruction: if (page) page.disappeared()

    VornScreen {
        icon: keyboardPage.section.drawnSymbol
        title: keyboardPage.section.name
        subtitle: keyboardPage.page ? qsTr("Your activation key, mouse button, shortcuts and languages.") : ""
        pageIcon: keyboardPage.section.pageIcon
        hue: keyboardPage.hue

        Loader {
            Layout.fillWidth: true
            active: keyboardPage.shortcuts !== null
            sourceComponent: ColumnLayout {
                spacing: 16
                Loader {
                    Layout.fillWidth: true
                    active: keyboardPage.page !== null
                    visible: active
                    sourceComponent: ActivationKeyCard { model: keyboardPage.page.activationKey; hue: keyboardPage.hue }
                }
                ErrorBanner {
                    objectName: "shortcutError"
                    visible: message.length > 0
                    message: keyboardPage.shortcuts.shownError
                }
                // Built with the page (a little each frame when the page is): built at once as
                // the page came into view, it held the main thread for 25 ms and more.
                Loader {
                    Layout.fillWidth: true
                    sourceComponent: ShortcutsScreen {
                        model: keyboardPage.shortcuts
                        tiles: "keyboard"
                    }
                }
                // The two cards below the shortcuts, out of sight as the page opens, are built
                // after it has drawn: the click on the section waited for them.
                Loader {
                    Layout.fillWidth: true
                    asynchronous: true
                    active: keyboardPage.page !== null && keyboardPage.seen
                    visible: active
                    sourceComponent: LanguagesCard { model: keyboardPage.page.languages; hue: keyboardPage.hue }
                }
                Loader {
                    Layout.fillWidth: true
                    asynchronous: true
                    active: keyboardPage.page !== null && keyboardPage.seen
                    visible: active
                    sourceComponent: DictationLinksCard { model: keyboardPage.page.links }
                }
            }
        }
    }
}
