import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Personalisation page: how the dictated text is formatted.
Item {
    id: personalisationPage

    required property var section
    // The Formatting content's model; without one the page shows only its frame.
    property QtObject formatting: null

    objectName: "sectionPage-Personalisation"

    VornScreen {
        anchors.fill: parent
        icon: personalisationPage.section.drawnSymbol
        title: personalisationPage.section.name
        pageIcon: personalisationPage.section.pageIcon

        Loader {
            Layout.fillWidth: true
            active: personalisationPage.formatting !== null
            sourceComponent: FormattingScreen {
                model: personalisationPage.formatting
            }
        }
    }
}
