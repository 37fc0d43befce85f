import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Personalisation page: how spoken words become text, in two tabs, the formatting settings
// and the Dictionary. It keeps only the chosen tab, which starts at Formatting whenever the page
// is built; a tab that is left loses its typed texts.
Item {
    id: personalisationPage

    required property var section
    // The Formatting content's model; without one that tab shows nothing.
    property QtObject formatting: null
    // The Dictionary content's model (VoiceProfileScreen); without one that tab shows nothing.
    property QtObject voiceProfile: null
    property string selection: "formatting"
    readonly property color hue: VornTokens.insights.violet

    objectName: "sectionPage-Personalisation"

    VornScreen {
        id: screen
        icon: "text.badge.star"
        title: qsTr("Personalisation")
        subtitle: qsTr("How your spoken words become text: formatting and your Dictionary.")
        hue: personalisationPage.hue
        pageIcon: personalisationPage.section ? personalisationPage.section.pageIcon : ""

        tabs: VornTabStrip {
            objectName: "personalTabs"
            width: screen.width - 48
            fillsWidth: true
            items: [
                { tab: "formatting", title: qsTr("Formatting"), icon: "textformat", badge: 0 },
                { tab: "dictionary", title: qsTr("Dictionary"), icon: "character.book.closed", badge: 0 },
            ]
            selection: personalisationPage.selection
            Accessible.name: qsTr("Personalisation section")
            onSelectionChanged: personalisationPage.selection = selection
        }

        Loader {
            objectName: "personalContent"
            Layout.fillWidth: true
            sourceComponent: personalisationPage.selection === "dictionary"
                             ? (personalisationPage.voiceProfile ? dictionaryContent : null)
                             : (personalisationPage.formatting ? formattingContent : null)
        }
    }

    Component {
        id: formattingContent
        FormattingScreen {
            model: personalisationPage.formatting
        }
    }
    Component {
        id: dictionaryContent
        VoiceProfileScreen {
            page: personalisationPage.voiceProfile
            hue: personalisationPage.hue
        }
    }
}
