import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Settings section: the page frame around the privacy page, which draws only its content.
Item {
    id: settingsPage

    required property var section
    // The privacy page's model; without one the page shows only its frame.
    property QtObject page: null

    objectName: "sectionPage-Settings"

    VornScreen {
        icon: "gearshape"
        title: qsTr("Settings")
        subtitle: qsTr("Privacy and your data.")
        pageIcon: settingsPage.section.pageIcon
        hue: VornTokens.insights.blue

        Loader {
            Layout.fillWidth: true
            active: settingsPage.page !== null
            sourceComponent: PrivacyScreen { page: settingsPage.page }
        }
    }
}
