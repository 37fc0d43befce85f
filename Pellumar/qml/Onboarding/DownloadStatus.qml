import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A download under way at the bottom of a card: what it is doing, Cancel, and the bar with its
// percentage when the download reports how far it is (a waiting download has no bar).
ColumnLayout {
    id: status

    property string label: ""
    property bool hasProgress: false
    property real progress: 0
    signal cancel()

    Layout.fillWidth: true
    Layout.minimumHeight: 40
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        Text {
            Layout.fillWidth: true
            text: status.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: VornTokens.typography.captionStrong
            color: VornTokens.semantic.textSecondary
        }
        VornPressButton {
            objectName: "cancelDownload"
            text: qsTr("Cancel")
            implicitWidth: cancelLabel.implicitWidth + 8
            implicitHeight: cancelLabel.implicitHeight + 6
            onClicked: status.cancel()
            contentItem: Text {
                id: cancelLabel
                text: qsTr("Cancel")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: VornTokens.typography.captionStrong
                color: VornTokens.semantic.danger
            }
        }
    }
    VornProgressBar {
        visible: status.hasProgress
        Layout.fillWidth: true
        value: status.progress
        showsPercentage: true
    }
}
