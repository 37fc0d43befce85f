import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// The settings window's History section: one page frame with the Dictations, Audio and Recovery
// Inbox tabs. Dictations and the Recovery Inbox share one History page over the two scopes; the
// Audio tab shows the recordings archive's page (the frame alone without its model). Each time the
// section comes on screen it reopens the tab last shown.
Item {
    id: container

    required property var section
    // The section's model (HistoryPageModel); none shows the frame alone.
    property QtObject page: null
    // The Audio tab's model (AudioHistoryPageModel); none leaves the tab empty.
    property QtObject audioPage: null
    // Set once the remembered tab is shown: only presses after that choose a tab.
    property bool ready: false

    objectName: "sectionPage-History"
    Component.onCompleted: {
        if (!page) return;
        page.containerShown();
        strip.selection = page.selectedTab;
        ready = true;
    }
    Connections {
        target: container.page
        function onSelectedTabChanged() { strip.selection = container.page.selectedTab }
    }

    VornScreen {
        id: screen
        icon: "clock.arrow.circlepath"
        title: qsTr("History")
        subtitle: qsTr("Dictations and recordings, kept on this computer.")
        hue: HistoryStyle.hue
        pageIcon: container.section ? container.section.pageIcon : ""

        tabs: VornTabStrip {
            id: strip
            objectName: "historyTabs"
            visible: container.page !== null
            width: screen.width - 48
            fillsWidth: true
            items: container.page ? container.page.tabs : []
            // A press writes the selection; the model's tab is written back whenever it changes.
            selection: "dictations"
            Accessible.name: qsTr("History section")
            onSelectionChanged: if (container.ready && container.page && selection !== container.page.selectedTab) container.page.selectTab(selection)
        }

        Loader {
            objectName: "historyTabContent"
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            active: container.page !== null && container.page.selectedTab !== "audio"
            visible: active
            sourceComponent: HistoryPage { page: container.page }
        }
        Loader {
            objectName: "audioTabContent"
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            active: container.page !== null && container.audioPage !== null && container.page.selectedTab === "audio"
            visible: active
            sourceComponent: AudioHistoryScreen { page: container.audioPage }
        }
    }
}
