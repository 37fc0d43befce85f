import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A settings-style row of the tray panel: a 32-pixel page icon, a title, an optional one-line
// subtitle and the accessory on the trailing side. At least 54 tall; it grows with a taller
// accessory. The accessory keeps its full width; the title wraps to two lines at most, the
// subtitle is cut to one.
Item {
    id: row

    property string icon: ""
    property string fallbackSymbol: "circle"
    property string title: ""
    property string subtitle: ""
    // A model brand's mark ({glyph, iconSource, lightHue, darkHue, lightInk, darkInk}); when it has a glyph it
    // replaces the icon.
    property var brand: ({})
    readonly property bool hasBrand: brand !== undefined && brand !== null && (brand.glyph || "").length > 0
    property bool hasSubtitle: subtitle.length > 0
    default property alias accessory: accessoryHolder.data

    Layout.fillWidth: true
    implicitHeight: Math.max(54, content.implicitHeight)
    implicitWidth: content.implicitWidth + 20

    TrayPanelCardBackground { anchors.fill: parent }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8

        VornSidebarIcon {
            visible: !row.hasBrand
            icon: row.icon
            fallbackSymbol: row.fallbackSymbol
            size: 32
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            objectName: "brandMark"
            visible: row.hasBrand
            implicitWidth: 32
            implicitHeight: 32
            Layout.alignment: Qt.AlignVCenter
            Accessible.ignored: true
            Image {
                anchors.fill: parent
                visible: row.hasBrand && (row.brand.iconSource || "").length > 0
                source: row.hasBrand ? (row.brand.iconSource || "") : ""
                sourceSize: Qt.size(64, 64)
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
            }
            Rectangle {
                anchors.fill: parent
                visible: row.hasBrand && (row.brand.iconSource || "").length === 0
                radius: 9
                readonly property color hue: row.hasBrand ? (VornTokens.dark ? row.brand.darkHue : row.brand.lightHue) : "transparent"
                readonly property color ink: row.hasBrand ? (VornTokens.dark ? row.brand.darkInk : row.brand.lightInk) : "transparent"
                color: Qt.rgba(hue.r, hue.g, hue.b, 0.18)
                Text {
                    anchors.centerIn: parent
                    text: row.hasBrand ? row.brand.glyph.charAt(0).toUpperCase() : ""
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: parent.ink
                }
            }
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            Text {
                text: row.title
                color: VornTokens.semantic.textPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
                // A title longer than the row ("Show Pellumar Bar at All Times") takes a second
                // line rather than losing its end.
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                maximumLineCount: 2
                Layout.fillWidth: true
            }
            Text {
                visible: row.hasSubtitle
                text: row.subtitle
                color: VornTokens.semantic.textTertiary
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        Item {
            id: accessoryHolder
            Layout.minimumWidth: 4 + childrenRect.width
            implicitWidth: childrenRect.width + 4
            implicitHeight: childrenRect.height
            Layout.preferredWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        }
    }
}
