import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The speech-engine step: the recommended engine across the width, the others in a grid below,
// the preparation's state and errors, and where to find more engines later.
ColumnLayout {
    id: step

    required property QtObject model
    // No card responds while a dictation starts, runs or is being finished.
    property bool dictationUnderway: false

    spacing: 20

    OnboardingHeading {
        artwork: "models"
        icon: "waveform"
        title: qsTr("Choose your speech engine.")
        detail: step.model.modelDetail
    }
    ColumnLayout {
        objectName: "engineCards"
        Layout.fillWidth: true
        spacing: 12
        enabled: !step.dictationUnderway

        EngineCard {
            objectName: "engineCard-" + card.id
            visible: step.model.engineCards.length > 0
            Layout.fillWidth: true
            card: step.model.engineCards.length > 0 ? step.model.engineCards[0] : ({footer: {}})
            onChosen: step.model.chooseEngine(card.id)
            onUsePressed: step.model.chooseEngine(card.id)
            onDownloadPressed: step.model.downloadEngine(card.id)
            onCancelPressed: step.model.cancelEngineDownload(card.id)
        }
        CardGrid {
            visible: step.model.engineCards.length > 1
            LayoutRepeater {
                model: step.model.engineCards.slice(1)
                EngineCard {
                    required property var modelData
                    objectName: "engineCard-" + modelData.id
                    card: modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 272
                    onChosen: step.model.chooseEngine(modelData.id)
                    onUsePressed: step.model.chooseEngine(modelData.id)
                    onDownloadPressed: step.model.downloadEngine(modelData.id)
                    onCancelPressed: step.model.cancelEngineDownload(modelData.id)
                }
            }
        }
    }
    RowLayout {
        visible: step.model.isPreparingEngine
        spacing: 6
        VornSymbol { symbol: "cpu"; size: 12; color: VornTokens.semantic.textSecondary }
        Text {
            objectName: "preparingLabel"
            text: qsTr("Preparing your speech engine…")
            font: VornTokens.typography.captionStrong
            color: VornTokens.semantic.textSecondary
        }
    }
    ErrorBanner {
        objectName: "preparationError"
        visible: step.model.preparationError.length > 0
        message: step.model.preparationError
    }
    VornSecondaryButton {
        objectName: "retryPreparation"
        visible: step.model.preparationError.length > 0
        text: qsTr("Retry preparation")
        faceHeight: 32
        onClicked: step.model.retryPreparation()
    }
    ErrorBanner {
        objectName: "managerError"
        visible: step.model.managerError.length > 0
        message: step.model.managerError
    }
    Text {
        text: qsTr("You can explore more engines in Models after setup.")
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
}
