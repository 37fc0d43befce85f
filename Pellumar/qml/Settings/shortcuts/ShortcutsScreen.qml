import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// The global shortcuts as tiles of keycaps, each changed by pressing the new keys. The Keyboard
// page shows the four shortcuts ("keyboard" tiles, in a card titled "Shortcuts"); the first-run
// shortcut step shows the dictation shortcut and the hold key ("setup" tiles, in a panel), with
// the Accessibility banner and the error under them. The screen holds no settings of its own:
// it shows the model's state and calls its capture operations.
ColumnLayout {
    id: screen

    required property QtObject model
    property string tiles: "keyboard"
    property bool compactLayout: false
    property bool progressiveSetup: false
    // The height the screen may fill (the compact layout's tiles are kept within it); 0 for none.
    property real availableHeight: 0
    property color hue: VornTokens.insights.blueBright

    property real rowWidth: 600
    property real accessibilityHelpHeight: 0
    property real guidanceHeight: 0
    property real inputWatchHelpHeight: 0
    property bool showsAdditionalShortcuts: false

    readonly property bool setup: tiles === "setup"
    readonly property bool showsAccessibilityHelp: setup && model.holdKeyNeedsAccessibility
    readonly property bool showsError: setup && model.shownError.length > 0
    readonly property bool showsGuidance: model.desktopGuidance !== null && model.desktopGuidance.shown
    readonly property bool showsInputWatchHelp: setup && !model.inputWatchAvailable
    readonly property real maximumTileHeight: availableHeight > 0
        ? (availableHeight - 32 - (showsAccessibilityHelp ? accessibilityHelpHeight + 12 : 0)
           - (showsGuidance ? guidanceHeight + 16 : 0) - (showsInputWatchHelp ? inputWatchHelpHeight + 12 : 0)
           - (showsError ? 56 : 0) - 12) * 0.5
        : 0
    // Recomputed whenever a shortcut's text, the width or the room changes.
    readonly property var metrics: {
        model.dictationShortcut; model.pasteLastShortcut; model.editSelectionShortcut;
        model.nextLanguageShortcut; model.holdKey;
        return model.tileMetrics(tiles, rowWidth, compactLayout, compactLayout ? maximumTileHeight : 0);
    }
    readonly property var firstRow: setup ? (progressiveSetup ? ["dictation", "hold"] : ["dictation", "pasteLast"])
                                          : ["dictation", "pasteLast"]
    readonly property var secondRow: setup ? (progressiveSetup ? ["pasteLast", "editSelection"] : ["hold", "editSelection"])
                                           : ["editSelection", "nextLanguage"]

    spacing: 16
    onShowsAdditionalShortcutsChanged: if (!showsAdditionalShortcuts) model.cancelShortcutCapture()
    Component.onDestruction: model.cancelShortcutCapture()

    // The measured sizes the tile metrics read; see the grid for why they arrive late. A later
    // call before the first runs replaces its value.
    function reportRowWidth(width) { if (width > 0) screen.rowWidth = width; }
    function reportAccessibilityHelpHeight(height) { screen.accessibilityHelpHeight = height; }
    function reportGuidanceHeight(height) { screen.guidanceHeight = height; }
    function reportInputWatchHelpHeight(height) { screen.inputWatchHelpHeight = height; }

    function spec(target) {
        switch (target) {
        case "dictation": return { title: qsTr("Hands-free"), description: qsTr("Press to start, again to insert"),
                                   combo: model.dictationShortcut, resetLabel: qsTr("Reset hands-free shortcut") };
        case "pasteLast": return { title: qsTr("Paste latest dictation"), description: qsTr("Re-inserts your last dictation"),
                                   combo: model.pasteLastShortcut, resetLabel: qsTr("Reset paste shortcut") };
        case "editSelection": return { title: qsTr("Edit selection"), description: qsTr("Select text, then say the change"),
                                       combo: model.editSelectionShortcut, resetLabel: qsTr("Reset edit selection shortcut") };
        case "nextLanguage": return { title: qsTr("Next language"), description: qsTr("Moves to the next language you speak"),
                                      combo: model.nextLanguageShortcut, resetLabel: qsTr("Reset next language shortcut") };
        default: return { title: qsTr("Hold to dictate"),
                          description: model.holdKeyAvailable ? model.holdKeyDescription : qsTr("Not on this desktop"),
                          combo: model.holdKey, resetLabel: qsTr("Reset hold key") };
        }
    }

    // A row's two tiles are made with the row, not repeated into it: a row built a little each
    // frame would get its tiles one by one once laid out, and Qt 6.4's layout then leaves them at
    // the row's origin with no size.
    component TileRow: RowLayout {
        id: row
        property var targets: []
        Layout.fillWidth: true
        Layout.preferredHeight: screen.metrics.tileHeight
        spacing: 12
        ShortcutTile { target: row.targets[0] }
        ShortcutTile { target: row.targets[1] }
    }

    component ShortcutTile: ShortcutKeyTile {
        required property string target
        readonly property bool hold: target === "hold"
        readonly property var about: screen.spec(target)
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        title: about.title
        description: about.description
        combo: about.combo
        keys: screen.model.keys(about.combo)
        resetLabel: about.resetLabel
        hue: screen.hue
        keySize: screen.metrics.keySize
        headerHeight: screen.metrics.headerHeight
        isCapturing: hold ? screen.model.isCapturingHoldKey : screen.model.shortcutTarget === target
        isEnabled: hold ? screen.model.holdToDictateEnabled : true
        onCapture: hold ? screen.model.toggleHoldKeyCapture() : screen.model.toggleCapture(target)
        onReset: hold ? screen.model.resetHoldKey() : screen.model.resetShortcut(target)
        accessory: VornSwitch {
            visible: hold
            enabled: screen.model.holdKeyAvailable
            label: qsTr("Hold to dictate")
            checked: screen.model.holdToDictateEnabled
            onToggled: screen.model.setHoldToDictateEnabled(checked)
        }
    }

    Component {
        id: controls
        ColumnLayout {
            spacing: 12
            Loader {
                visible: active
                active: screen.showsGuidance
                Layout.fillWidth: true
                Layout.bottomMargin: 4
                onHeightChanged: Qt.callLater(screen.reportGuidanceHeight, height)
                sourceComponent: DesktopShortcutGuidanceCard {
                    objectName: "desktopShortcutGuidance"
                    guidance: screen.model.desktopGuidance
                    compact: screen.compactLayout
                }
            }
            ColumnLayout {
                id: grid
                objectName: "shortcutGrid"
                Layout.fillWidth: true
                spacing: 12
                // Reported after the layout pass, never inside it: a width that changes the rows'
                // heights while this layout arranges them leaves Qt 6.4's layout marked as
                // invalid with no new pass to come, and it then ignores every later change (a
                // row shown by More shortcuts stays at the grid's origin with no size).
                onWidthChanged: Qt.callLater(screen.reportRowWidth, width)
                TileRow { targets: screen.firstRow }
                T.AbstractButton {
                    id: disclosure
                    objectName: "moreShortcuts"
                    visible: screen.setup && screen.progressiveSetup
                    Layout.fillWidth: true
                    implicitHeight: 22
                    onClicked: screen.showsAdditionalShortcuts = !screen.showsAdditionalShortcuts
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("More shortcuts")
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        VornSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: screen.showsAdditionalShortcuts ? "chevron.down" : "chevron.right"
                            size: 11
                            color: VornTokens.semantic.textSecondary
                        }
                        Text {
                            text: qsTr("More shortcuts")
                            font: VornTokens.typography.bodyStrong
                            color: VornTokens.semantic.textPrimary
                        }
                    }
                }
                TileRow {
                    visible: !(screen.setup && screen.progressiveSetup) || screen.showsAdditionalShortcuts
                    targets: screen.secondRow
                }
            }
            VornBanner {
                objectName: "inputWatchBanner"
                visible: screen.showsInputWatchHelp
                kind: "info"
                icon: "info.circle"
                text: screen.model.inputWatchMessage
                onHeightChanged: Qt.callLater(screen.reportInputWatchHelpHeight, height)
            }
            VornBanner {
                objectName: "accessibilityBanner"
                visible: screen.showsAccessibilityHelp
                kind: "danger"
                icon: "exclamationmark.shield"
                text: screen.model.accessibilityBannerText
                actionTitle: qsTr("Allow Access")
                action: function() { screen.model.requestAccessibilityAccess(); }
                onHeightChanged: Qt.callLater(screen.reportAccessibilityHelpHeight, height)
            }
        }
    }

    FlatCard {
        visible: !screen.compactLayout
        Layout.fillWidth: true
        title: qsTr("Shortcuts")
        subtitle: qsTr("Work in every app, whichever window is in front.")
        padding: 16
        showsSubtitle: false
        Loader {
            Layout.fillWidth: true
            active: !screen.compactLayout
            sourceComponent: controls
        }
    }
    VornPanel {
        visible: screen.compactLayout
        Layout.fillWidth: true
        padding: 16
        Loader {
            Layout.fillWidth: true
            active: screen.compactLayout
            sourceComponent: controls
        }
    }
    VornBanner {
        objectName: "shortcutErrorBanner"
        visible: screen.showsError
        kind: "danger"
        icon: "exclamationmark.triangle"
        text: screen.model.shownError
    }
}
