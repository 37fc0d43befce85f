import QtQuick
import QtQuick.Controls
import Pellumar.Design
import Pellumar.History

// The page of the selected section. A change of section builds a fresh page, which fades in
// while it moves 6 up into place (it only fades under reduce motion).
Item {
    id: column

    required property QtObject root
    property bool onScreen: true
    property QtObject modelsPage: null
    property QtObject dictationPage: null
    property QtObject settings: null
    // The narrowest a page is laid out. A tiling desktop (sway) gives the window any width, below
    // its minimum too: the page then keeps this width and scrolls sideways in the room there is,
    // instead of being cut at the window's edge. Pages scroll up and down on their own.
    property real minimumPageWidth: 0

    clip: true

    Flickable {
        id: room
        objectName: "settingsPageRoom"
        anchors.fill: parent
        contentWidth: Math.max(width, column.minimumPageWidth)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        // Only while the page is wider than the room: otherwise every press and wheel turn goes
        // straight to the page, as without a room.
        readonly property bool scrolls: contentWidth > width + 0.5
        interactive: scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.horizontal: ScrollBar {
            objectName: "settingsPageScrollBar"
            policy: room.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        // Widened back to the room, a page is never left scrolled out of it.
        onScrollsChanged: if (!scrolls) contentX = 0

        Loader {
            id: page
            objectName: "settingsPage"
            width: room.contentWidth
            height: room.height
            sourceComponent: column.root.selection === "Models" ? modelsPage
                           : column.root.selection === "Keyboard" ? keyboardPage
                           : column.root.selection === "Personalisation" ? personalisationPage
                           : column.root.selection === "Dictation" ? dictationPage
                           : column.root.selection === "Permissions" ? permissionsPage
                           : column.root.selection === "General" ? generalPage
                           : column.root.selection === "History" ? historyPage
                           : column.root.selection === "Settings" ? privacySettingsPage
                           : column.root.selection === "Insertions" ? insertionsPage
                           : column.root.selection === "About" ? aboutPage
                           : column.root.selection === "Snippets" ? snippetsPage
                           : column.root.selection === "Transcribe" ? transcribePage
                           : column.root.selection === "Insights" ? insightsPage : sectionPage
            property string section: column.root.selection
            // While the page fades and moves in; a click lands where it will stand only after.
            readonly property bool entering: enter.running
            // The section the page was built for; the first page appears without an entrance.
            property string builtSection: ""
            Component.onCompleted: builtSection = section
            onSectionChanged: {
                if (section === builtSection) return;
                builtSection = section;
                // The same component for a new section is built anew, so page state starts afresh.
                active = false;
                active = true;
                // A new page starts at its leading edge.
                room.contentX = 0;
                enter.restart();
            }
            transform: Translate { id: offset }
        }
    }

    ParallelAnimation {
        id: enter
        NumberAnimation {
            target: page; property: "opacity"; from: 0; to: 1
            duration: VornTokens.glideDuration; easing: VornTokens.controlEasing
        }
        NumberAnimation {
            target: offset; property: "y"; from: VornTokens.reduceMotion ? 0 : 6; to: 0
            duration: VornTokens.glideDuration; easing: VornTokens.controlEasing
        }
    }

    Component {
        id: sectionPage
        SectionPage {
            section: column.root.sections[column.root.selectionIndex]
        }
    }
    Component {
        id: keyboardPage
        KeyboardPage {
            section: column.root.sections[column.root.selectionIndex]
            shortcuts: column.root.shortcuts
            page: column.root.keyboard
        }
    }
    Component {
        id: permissionsPage
        PermissionsPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.permissions
        }
    }
    Component {
        id: personalisationPage
        PersonalisationPage {
            section: column.root.sections[column.root.selectionIndex]
            formatting: column.root.formatting
            voiceProfile: column.root.voiceProfilePage
        }
    }
    Component {
        id: generalPage
        GeneralPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.overview
            onScreen: column.onScreen
        }
    }
    // Loaded by its address: its previews draw with the overlay's items, which only the windows
    // that show them import.
    Component {
        id: dictationPage
        Loader {
            objectName: "dictationPageLoader"
            Component.onCompleted: setSource("qrc:/qt/qml/Pellumar/Settings/dictationpage/DictationPage.qml",
                                             { section: column.root.sections[column.root.selectionIndex],
                                               page: column.dictationPage })
            onLoaded: item.onScreen = Qt.binding(function() { return column.onScreen; })
        }
    }
    Component {
        id: historyPage
        HistoryContainer {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.historyPage
            audioPage: column.root.audioHistoryPage
        }
    }
    Component {
        id: privacySettingsPage
        SettingsPrivacyPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.privacy
        }
    }
    Component {
        id: insertionsPage
        InsertionsPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.insertions
        }
    }
    Component {
        id: aboutPage
        AboutPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.about
        }
    }
    Component {
        id: snippetsPage
        SnippetsPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.snippetsPage
        }
    }
    Component {
        id: transcribePage
        TranscribePage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.transcribePage
            commandLineTool: column.root.commandLineTool
        }
    }
    Component {
        id: insightsPage
        InsightsPage {
            section: column.root.sections[column.root.selectionIndex]
            page: column.root.insightsPage
        }
    }
    Component {
        id: modelsPage
        ModelsPage {
            section: column.root.sections[column.root.selectionIndex]
            toast: column.root.modelMismatch
            model: column.modelsPage
        }
    }
}
