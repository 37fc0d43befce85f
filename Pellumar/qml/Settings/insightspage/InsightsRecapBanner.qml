import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The recap at the top of the Insights column: a sparkles chip, the headline (its change phrase
// keeps its colour) and the optional detail line, on a soft blue gradient. Read as one element.
Item {
    id: banner

    property string headline: ""
    property string headlineStyled: ""
    property string detail: ""

    readonly property color blue: VornTokens.insights.blue
    readonly property color blueBright: VornTokens.insights.blueBright

    implicitHeight: row.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: detail !== "" ? headline + " " + detail : headline

    Rectangle {
        anchors.fill: parent
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(banner.blue.r, banner.blue.g, banner.blue.b, 0.15) }
            GradientStop { position: 1; color: Qt.rgba(banner.blue.r, banner.blue.g, banner.blue.b, 0.05) }
        }
        border.width: 1
        border.color: Qt.rgba(banner.blueBright.r, banner.blueBright.g, banner.blueBright.b, 0.24)
    }
    RowLayout {
        id: row
        x: 16
        y: 16
        width: banner.width - 32
        spacing: 12
        VornIconChip {
            Layout.alignment: Qt.AlignTop
            systemImage: "sparkles"
            size: 28
            tint: VornTokens.insights.blueBright
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 4
            spacing: 3
            Text {
                objectName: "recapHeadline"
                Layout.fillWidth: true
                text: banner.headlineStyled !== "" ? banner.headlineStyled : banner.headline
                textFormat: Text.StyledText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
            Text {
                objectName: "recapDetail"
                Layout.fillWidth: true
                visible: banner.detail !== ""
                text: banner.detail
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: VornTokens.semantic.textSecondary
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }
    }
}
