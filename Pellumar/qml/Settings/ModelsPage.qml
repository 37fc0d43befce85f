import QtQuick
import Pellumar.Design

// The Models page's frame, with the toast that tells of a model that does not fit the
// dictation language over the whole page.
Item {
    id: modelsPage

    required property var section
    required property QtObject toast

    objectName: "sectionPage-Models"

    VornScreen {
        anchors.fill: parent
        icon: "cpu"
        title: "Models"
        subtitle: "Choose the on-device engine used for transcription."
        hue: VornTokens.insights.violet
        pageIcon: modelsPage.section.pageIcon
    }
    ModelMismatchToast {
        anchors.centerIn: parent
        toast: modelsPage.toast
    }
}
