import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The formatting step: the rules, the two taggers and, where this computer has one, its
// on-device model, as compact cards; the model manager's download error below them.
ColumnLayout {
    id: step

    required property QtObject model

    spacing: 20

    OnboardingHeading {
        artwork: "personalisation"
        icon: "wand.and.stars"
        title: qsTr("Choose how Pellumar polishes text.")
        detail: qsTr("Start with Pellumar Rules. Formatting stays on this computer, with no extra download.")
    }
    CardGrid {
        objectName: "formattingCards"
        LayoutRepeater {
            model: step.model.formattingCards
            EngineCard {
                required property var modelData
                objectName: "formattingCard-" + modelData.choice
                card: modelData
                compact: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 272
                onChosen: step.model.chooseFormatting(modelData.choice)
                onUsePressed: step.model.chooseFormatting(modelData.choice)
                onDownloadPressed: step.model.downloadFormatting(modelData.choice)
                onCancelPressed: step.model.cancelFormattingDownload(modelData.choice)
            }
        }
    }
    ErrorBanner {
        objectName: "managerError"
        visible: step.model.managerError.length > 0
        message: step.model.managerError
    }
}
