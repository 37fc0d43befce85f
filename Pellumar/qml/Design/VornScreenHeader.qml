import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A page's header: its icon (the page's sidebar picture when `pageIcon` names one, else a chip
// tinted with `hue`) beside its title and subtitle.
RowLayout {
    id: header

    property string icon: "circle"
    property string title: ""
    property string subtitle: ""
    property color hue: VornTokens.semantic.accent
    // The page's sidebar icon (a raw value), written by the window that shows the page.
    property string pageIcon: ""

    spacing: 12

    // Everything hangs from the top, so a header given more height than it needs keeps its shape.
    VornSidebarIcon { Layout.alignment: Qt.AlignTop; visible: header.pageIcon.length > 0; icon: header.pageIcon; fallbackSymbol: header.icon; size: 36 }
    VornIconChip { Layout.alignment: Qt.AlignTop; visible: header.pageIcon.length === 0; systemImage: header.icon; size: 36; tint: header.hue }
    ColumnLayout {
        Layout.fillWidth: true
        // A title alone stands centred on the icon.
        Layout.alignment: header.subtitle.length > 0 ? Qt.AlignTop : Qt.AlignVCenter
        spacing: 1
        Text {
            text: header.title
            font.pixelSize: 19
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            // Without a subtitle the title stands alone, centred on the icon.
            visible: text.length > 0
            text: header.subtitle
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
        }
    }
}
