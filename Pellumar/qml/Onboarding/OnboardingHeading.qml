import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The heading every step but the welcome opens with: the step's page artwork (or, on a step
// without one, the symbol on a chip), the title in the display face and a line of detail. One
// element for assistive technology; it takes the focus when its step is shown.
ColumnLayout {
    id: heading

    property string icon: "circle"
    // The page artwork (a sidebar icon's raw value); empty for the symbol chip.
    property string artwork: ""
    property string title: ""
    property string detail: ""

    Layout.fillWidth: true
    spacing: 12
    Accessible.role: Accessible.Heading
    Accessible.name: title + ". " + detail
    activeFocusOnTab: true
    Component.onCompleted: forceActiveFocus()

    VornSidebarIcon {
        visible: heading.artwork.length > 0
        Layout.alignment: Qt.AlignHCenter
        icon: heading.artwork
        fallbackSymbol: heading.icon
        size: 48
    }
    VornIconChip {
        visible: heading.artwork.length === 0
        Layout.alignment: Qt.AlignHCenter
        systemImage: heading.icon
        tint: VornTokens.semantic.accent
        size: 44
    }
    Text {
        Layout.fillWidth: true
        text: heading.title
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.family: VornTokens.displayFamily
        font.pixelSize: 28
        font.bold: true
        color: VornTokens.semantic.textPrimary
        Accessible.ignored: true
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 640
        Layout.fillWidth: true
        text: heading.detail
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font: VornTokens.typography.body
        color: VornTokens.semantic.textSecondary
        Accessible.ignored: true
    }
}
