import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The fourth card of the General page's usage row: the speech model that transcribes the next
// dictation, shown by name alone, and a way to the Models page. As tall as its row, with the
// footer at the bottom; one element for assistive technology.
Item {
    id: card

    property string modelName: ""
    property color hue: VornTokens.insights.violet

    implicitWidth: 150
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Speech model")
    Accessible.description: modelName

    FlatCardBackground {}

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            VornIconChip { systemImage: "cpu"; size: 28; tint: card.hue }
            Text {
                Layout.fillWidth: true
                text: qsTr("Speech model")
                font.pixelSize: 14
                font.weight: Font.Medium
                color: VornTokens.semantic.textPrimary
                opacity: 0.92
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                Accessible.ignored: true
            }
        }
        Text {
            objectName: "modelName"
            Layout.fillWidth: true
            Layout.topMargin: 14
            text: card.modelName
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("Transcribes on this computer")
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
        RowLayout {
            spacing: 4
            Text {
                text: qsTr("Manage models")
                font.pixelSize: 13
                font.weight: Font.Medium
                color: VornTokens.semantic.textSecondary
                Accessible.ignored: true
            }
            VornSymbol { symbol: "arrow.right"; size: 11; color: VornTokens.semantic.textSecondary }
        }
    }
}
