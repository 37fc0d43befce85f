import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The shortcut step: the first-run tiles of the Shortcuts screen, given the room the content
// area leaves under the heading.
ColumnLayout {
    id: step

    required property QtObject model
    property QtObject shortcuts: null
    // The content area's height.
    property real availableHeight: 0
    // Until the heading is measured it counts as 64 high.
    property real headingHeight: 64

    spacing: 20

    function reportHeadingHeight(height) { if (height > 0) step.headingHeight = height; }

    OnboardingHeading {
        id: heading
        icon: "keyboard"
        artwork: "keyboard"
        title: qsTr("Your shortcuts.")
        detail: qsTr("Press to start, again to insert. Keep the defaults or record your own.")
        // After the layout pass, as the Shortcuts screen reports its own sizes: a change of the
        // tiles' room from inside a pass can leave their layout waiting for a pass that never comes.
        onHeightChanged: Qt.callLater(step.reportHeadingHeight, height)
    }
    Loader {
        Layout.fillWidth: true
        active: step.shortcuts !== null
        sourceComponent: ShortcutsScreen {
            model: step.shortcuts
            tiles: "setup"
            compactLayout: true
            progressiveSetup: true
            availableHeight: step.model.shortcutTilesHeight(step.availableHeight, step.headingHeight)
            hue: VornTokens.insights.blueBright
        }
    }
}
