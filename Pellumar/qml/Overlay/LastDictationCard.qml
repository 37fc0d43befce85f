import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// The last dictation, as the peek at the camera housing shows it: where and when it went, its
// text, and copy and paste again.
Item {
    id: card

    property QtObject view

    Text {
        visible: !card.view.hasLastDictation
        anchors.centerIn: parent
        text: qsTr("Nothing dictated yet")
        font.pixelSize: 12
        font.weight: Font.Medium
        color: VornTokens.semantic.textSecondary
    }

    ColumnLayout {
        visible: card.view.hasLastDictation
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 4
        spacing: 8

        RowLayout {
            spacing: 6
            Text {
                text: card.view.lastDictationCaption
                font.pixelSize: 11
                font.weight: Font.Medium
                color: VornTokens.semantic.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        Text {
            text: card.view.lastDictationText
            font.pixelSize: 12
            color: VornTokens.semantic.textPrimary
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 3
            verticalAlignment: Text.AlignTop
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
        RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            VornSecondaryButton {
                objectName: "copyButton"
                text: card.view.copiedLastDictation ? qsTr("Copied") : qsTr("Copy")
                systemImage: card.view.copiedLastDictation ? "checkmark" : "doc.on.doc"
                faceHeight: 32
                onClicked: card.view.copyLastDictation()
            }
            VornPrimaryButton {
                text: qsTr("Paste again")
                faceHeight: 32
                minWidth: 96
                onClicked: card.view.pasteLastDictation()
            }
        }
    }
}
