import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The window's content: the sidebar of sections, a hairline and the page of the selected
// section, over the window glass. (The first-run flow takes this place while it is presented.)
Item {
    id: settingsRoot

    required property QtObject root
    required property QtObject windowLayout
    property QtObject modelsPage: null
    property QtObject dictationPage: null
    property QtObject settings: null
    // False while the window cannot be seen: pages that draw without end pause.
    property bool onScreen: true

    // The sidebar and the hairline beside it keep their width; the page has what is left.
    readonly property real sidebarWidth: 232

    implicitWidth: windowLayout.minimumContentSize.width
    implicitHeight: windowLayout.minimumContentSize.height

    VornWindowGlass {}

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SettingsSidebar {
            Layout.preferredWidth: settingsRoot.sidebarWidth
            Layout.fillHeight: true
            root: settingsRoot.root
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: VornTokens.semantic.border
        }
        SettingsPageColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            root: settingsRoot.root
            modelsPage: settingsRoot.modelsPage
            dictationPage: settingsRoot.dictationPage
            settings: settingsRoot.settings
            onScreen: settingsRoot.onScreen
            // What the window's minimum leaves beside the sidebar and its hairline.
            minimumPageWidth: Math.max(0, settingsRoot.windowLayout.minimumContentSize.width - settingsRoot.sidebarWidth - 1)
        }
    }
}
