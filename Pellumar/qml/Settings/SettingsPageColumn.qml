import QtQuick
import QtQuick.Controls
import Pellumar.Design
import Pellumar.History
import Pellumar.Settings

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

        Item {
            id: page
            objectName: "settingsPage"
            width: room.contentWidth
            height: room.height
            // The section whose page shows, and that page. A clicked section's page is built in
            // the spare slot a little each frame, while the page before it stays in view: the
            // click never waits for a whole page. It takes the front once it is complete.
            property string section: ""
            readonly property Item item: front ? front.item : null
            property Loader front: null
            // The section a page is being built for, empty while none is.
            readonly property string coming: spare.building ? spare.builtFor : ""
            readonly property Loader spare: front === first ? second : first
            // While a page is built or fades and moves in; a click lands where it will stand only after.
            readonly property bool entering: coming !== "" || enter.running
            transform: Translate { id: offset }

            function componentFor(name) {
                return name === "Models" ? modelsPage
                     : name === "Keyboard" ? keyboardPage
                     : name === "Personalisation" ? personalisationPage
                     : name === "Dictation" ? dictationPage
                     : name === "Permissions" ? permissionsPage
                     : name === "General" ? generalPage
                     : name === "History" ? historyPage
                     : name === "Settings" ? privacySettingsPage
                     : name === "Insertions" ? insertionsPage
                     : name === "About" ? aboutPage
                     : name === "Snippets" ? snippetsPage
                     : name === "Transcribe" ? transcribePage
                     : name === "Insights" ? insightsPage : sectionPage;
            }
            // The first page, as the window opens, is built at once: the window is not drawn before it.
            function build(slot, name, atOnce) {
                slot.letGo.stop();
                slot.active = false;
                slot.asynchronous = !atOnce;
                slot.builtFor = name;
                slot.sectionInfo = column.root.sections[column.root.selectionIndex];
                slot.sourceComponent = componentFor(name);
                slot.building = true;
                // The same component for a new section is built anew, so page state starts afresh.
                slot.active = true;
            }
            function showSelection() {
                const wanted = column.root.selection;
                if (wanted === section) {
                    // Back to the page in view before the one asked for was complete.
                    if (spare.building) spare.discard();
                    return;
                }
                if (spare.building && spare.builtFor === wanted) return;
                build(spare, wanted, front === null);
                takeFront(spare);
            }
            // The spare page takes the front once it, the page its slot loads by address, and what
            // their completion asked for (the rows of a list filled as it appeared) are complete.
            function takeFront(slot) {
                if (slot !== spare || !slot.building || !slot.complete()) return;
                if (building.inProgress(slot)) {
                    building.waitFor(slot);
                    return;
                }
                building.stop();
                const before = front;
                slot.building = false;
                front = slot;
                section = slot.builtFor;
                if (before) {
                    before.discard();
                    // A new page starts at its leading edge, and comes in.
                    room.contentX = 0;
                    enter.restart();
                }
            }
            // Asks again once the rest of a complete page is built.
            PageBuilding {
                id: building
                onDone: page.takeFront(page.spare)
            }
            Component.onCompleted: showSelection()
            Connections {
                target: column.root
                function onSelectionChanged() { page.showSelection(); }
            }

            PageSlot { id: first }
            PageSlot { id: second }
        }
    }

    // One of the two places a page is built in (in the page item): the front one shows, the spare
    // one builds the next out of view.
    component PageSlot: Loader {
        id: pageSlot
        anchors.fill: parent
        active: false
        visible: parent.front === this
        property string builtFor: ""
        // The sidebar's entry of the section it was built for.
        property var sectionInfo: null
        property bool building: false
        function complete() {
            if (status !== Loader.Ready || !item) return false;
            return item.pageLoader !== true || item.status === Loader.Ready;
        }
        function discard() {
            building = false;
            builtFor = "";
            // A page with a large part of its own (the Models lists) lets go of that part first
            // and of the rest at the loop's next pass: destroyed whole, it held the main thread
            // for 20 ms and more.
            if (item && typeof item.releaseLargestPart === "function" && item.releaseLargestPart()) {
                letGo.restart();
                return;
            }
            active = false;
        }
        property Timer letGo: Timer {
            interval: 0
            onTriggered: pageSlot.active = false
        }
        onLoaded: parent.takeFront(this)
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
            section: parent.sectionInfo
        }
    }
    Component {
        id: keyboardPage
        KeyboardPage {
            section: parent.sectionInfo
            shortcuts: column.root.shortcuts
            page: column.root.keyboard
        }
    }
    Component {
        id: permissionsPage
        PermissionsPage {
            section: parent.sectionInfo
            page: column.root.permissions
        }
    }
    Component {
        id: personalisationPage
        PersonalisationPage {
            section: parent.sectionInfo
            formatting: column.root.formatting
            voiceProfile: column.root.voiceProfilePage
        }
    }
    Component {
        id: generalPage
        GeneralPage {
            section: parent.sectionInfo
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
            // Built as its slot builds, and complete before the slot shows it.
            readonly property bool pageLoader: true
            asynchronous: parent.asynchronous
            Component.onCompleted: setSource("qrc:/qt/qml/Pellumar/Settings/dictationpage/DictationPage.qml",
                                             { section: parent.sectionInfo, page: column.dictationPage })
            onLoaded: {
                item.onScreen = Qt.binding(function() { return column.onScreen; });
                page.takeFront(parent);
            }
        }
    }
    Component {
        id: historyPage
        HistoryContainer {
            section: parent.sectionInfo
            page: column.root.historyPage
            audioPage: column.root.audioHistoryPage
        }
    }
    Component {
        id: privacySettingsPage
        SettingsPrivacyPage {
            section: parent.sectionInfo
            page: column.root.privacy
        }
    }
    Component {
        id: insertionsPage
        InsertionsPage {
            section: parent.sectionInfo
            page: column.root.insertions
        }
    }
    Component {
        id: aboutPage
        AboutPage {
            section: parent.sectionInfo
            page: column.root.about
        }
    }
    Component {
        id: snippetsPage
        SnippetsPage {
            section: parent.sectionInfo
            page: column.root.snippetsPage
        }
    }
    Component {
        id: transcribePage
        TranscribePage {
            section: parent.sectionInfo
            page: column.root.transcribePage
            commandLineTool: column.root.commandLineTool
        }
    }
    Component {
        id: insightsPage
        InsightsPage {
            section: parent.sectionInfo
            page: column.root.insightsPage
        }
    }
    Component {
        id: modelsPage
        ModelsPage {
            section: parent.sectionInfo
            toast: column.root.modelMismatch
            model: column.modelsPage
        }
    }
}
