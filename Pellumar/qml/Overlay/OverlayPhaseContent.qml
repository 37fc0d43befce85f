import QtQuick
import Pellumar.Overlay
import Pellumar.Design

// What stands inside the surface for the phase the overlay shows. A new identity (another phase,
// notice or error message, the peek card) fades the content in anew.
Item {
    id: content

    property QtObject view
    readonly property string kind: view ? view.contentKind : "ready"
    readonly property string identity: view ? view.contentIdentity : ""

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    onIdentityChanged: {
        fadeIn.stop()
        if (view && view.phaseAnimated) {
            loader.opacity = 0
            fadeIn.start()
        } else {
            loader.opacity = 1
        }
    }

    NumberAnimation {
        id: fadeIn
        target: loader
        property: "opacity"
        to: 1
        duration: content.view && content.view.reducedMotion ? 160 : 350
        easing.type: Easing.OutCubic
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: {
            switch (content.kind) {
            case "notice": return noticeRow
            case "lastDictation": return lastDictationCard
            case "listening": return listeningRow
            case "status": return statusRow
            case "review": return reviewContent
            case "error": return errorRow
            case "noSpeech": return labelledPlaceholder
            case "ready": return labelledPlaceholder
            default: return spacer
            }
        }
    }

    Component { id: noticeRow; NoticeRow { view: content.view } }
    Component { id: lastDictationCard; LastDictationCard { view: content.view } }
    Component { id: listeningRow; ListeningRow { view: content.view } }
    Component { id: statusRow; StatusRow { view: content.view } }
    Component { id: reviewContent; ReviewContent { view: content.view } }
    Component { id: errorRow; ErrorRow { view: content.view } }
    Component { id: spacer; Item {} }
    // Nothing to see: the plate carries the picture; assistive technology reads the label.
    Component {
        id: labelledPlaceholder
        Item {
            Accessible.role: Accessible.StaticText
            Accessible.name: content.view.accessibleName
            Accessible.description: content.view.accessibleValue
        }
    }
}
