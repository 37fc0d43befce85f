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

    VornSidebarIcon { visible: header.pageIcon.length > 0; icon: header.pageIcon; fallbackSymbol: header.icon; size: 36 }
    VornIconChip { visible: header.pageIcon.length === 0; systemImage: header.icon; size: 36; tint: header.hue }
    ColumnLayout {
        Layout.fillWidth: true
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
            text: header.subtitle
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
        }
    }
}
