import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A full-width message strip: symbol, wrapping message and, when it has both a title and an
// action, a button at the trailing end. Coloured by `kind` ("info", "warn", "danger", "success").
Rectangle {
    id: banner

    property string kind: "info"
    property string icon: "info.circle"
    property string text: ""
    property string actionTitle: ""
    property var action: null
    readonly property bool actionable: actionTitle.length > 0 && typeof action === "function"
    readonly property color hue: kind === "info" ? VornTokens.semantic.accent : VornTokens.semantic[kind]

    Layout.fillWidth: true
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + (actionable ? 16 : 20)
    radius: 8
    color: kind === "info" ? VornTokens.semantic.accentMuted : VornTokens.semantic[kind + "Muted"]
    border.width: 1
    border.color: Qt.rgba(hue.r, hue.g, hue.b, 0.3)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: banner.actionable ? 8 : 10
        anchors.bottomMargin: banner.actionable ? 8 : 10
        spacing: 12

        VornSymbol {
            Layout.alignment: banner.actionable ? Qt.AlignVCenter : Qt.AlignTop
            Layout.topMargin: banner.actionable ? 0 : 1
            symbol: banner.icon
            size: 14
            color: banner.hue
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: banner.actionable ? Qt.AlignVCenter : Qt.AlignTop
            text: banner.text
            wrapMode: Text.Wrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.textPrimary
        }
        Item { visible: banner.actionable; Layout.minimumWidth: 12 - row.spacing; Layout.preferredWidth: 0 }
        VornSecondaryButton {
            objectName: "bannerAction"
            faceHeight: 24
            visible: banner.actionable
            text: banner.actionTitle
            onClicked: banner.action()
        }
    }
}
