import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Dictionary content of the Personalisation page: the Dictionary card, the suggestions and
// the text replacements, over the page model. Each time it comes on screen the typed texts start
// afresh and the lists are read again.
ColumnLayout {
    id: screen

    required property QtObject page
    property color hue: VornTokens.insights.violet

    objectName: "voiceProfileScreen"
    spacing: 16

    Component.onCompleted: page.pageShown()

    DictionaryCard {
        page: screen.page
        hue: screen.hue
    }
    SuggestionsCard {
        page: screen.page
        hue: screen.hue
    }
    TextReplacementCard {
        page: screen.page
        hue: screen.hue
    }

    // The exported file is not sealed like the store: the user hears so before choosing where.
    PrivacyAlert {
        id: exportWarning
        objectName: "dictionaryExportWarning"
        title: screen.page.exportWarningTitle
        message: screen.page.exportWarningMessage
        confirmTitle: qsTr("Export…")
        onConfirmed: screen.page.confirmExport()
        onCancelled: screen.page.cancelExport()
    }
    Connections {
        target: screen.page
        function onExportWarningChanged() {
            if (screen.page.exportWarningShown) exportWarning.open();
            else if (exportWarning.opened) exportWarning.close();
        }
    }
}
