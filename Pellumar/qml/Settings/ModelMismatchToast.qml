import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The toast of a model mismatch: the alert's title and description on a raised card. It comes
// and goes as its model says (shown 2.5 s); it takes no clicks.
Item {
    id: overlay

    // A ModelMismatchToast: shown, title, description.
    required property QtObject toast

    objectName: "modelMismatchToast"
    width: Math.min(420, parent ? parent.width - 48 : 420)
    height: card.implicitHeight
    visible: opacity > 0
    opacity: toast.shown ? 1 : 0
    scale: toast.shown || VornTokens.reduceMotion ? 1 : 0.96
    Accessible.role: Accessible.AlertMessage
    Accessible.name: toast.title
    Accessible.description: toast.description

    Behavior on opacity {
        NumberAnimation { duration: VornTokens.glideDuration; easing: VornTokens.controlEasing }
    }
    Behavior on scale {
        NumberAnimation { duration: VornTokens.glideDuration; easing: VornTokens.controlEasing }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        implicitHeight: texts.implicitHeight + 28
        radius: 12
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.border

        RowLayout {
            id: texts
            anchors.fill: parent
            anchors.margins: 14
            spacing: 12

            VornSymbol {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle.fill"
                size: 18
                color: VornTokens.semantic.warn
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    Layout.fillWidth: true
                    text: overlay.toast.title
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.bodyStrong
                    color: VornTokens.semantic.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: overlay.toast.description
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
    }
}
