import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One model of the Models page: its mark, name and badge, the two quality meters, its size and
// the one action of its state; a click on the line opens its details, and a running download
// shows its progress underneath. The row keeps no data: `row` comes from the page model, and the
// presses go back to it.
Item {
    id: modelRow

    // A row map of the page model (id, title, summary, facts, badge, sizeText, action, …).
    property var row
    // The row, or an empty one while none is given.
    readonly property var shown: row && row.id !== undefined ? row : ({
        id: "", title: "", summary: "", facts: "", badge: "", glyph: "", iconSource: "", lightHue: "transparent", darkHue: "transparent", lightInk: "transparent", darkInk: "transparent",
        sizeText: "", accuracyFill: -1, speedFill: -1, qualitySource: "", qualitySpoken: "", action: "",
        unsupportedReason: "", selected: false, downloading: false, verifying: false, progress: 0, preparingNote: "", failure: "",
        benchmarkLine: "", benchmarkSource: "" })
    property QtObject page: null
    property bool showsMeters: true
    readonly property bool expanded: page !== null && page.expandedID === shown.id
    readonly property bool highlighted: hover.hovered || actionButton.activeFocus

    objectName: "modelRow-" + shown.id
    Layout.fillWidth: true
    implicitHeight: stack.implicitHeight
    Accessible.role: Accessible.ListItem
    Accessible.name: shown.title
    Accessible.description: shown.qualitySpoken
    Accessible.selected: shown.selected

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: 10
        color: VornTokens.semantic.surfaceRaised
        opacity: modelRow.highlighted ? 0.5 : 0
        Behavior on opacity { NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing } }
    }

    ColumnLayout {
        id: stack
        width: parent.width
        spacing: 0

        // The header line: the whole of it opens and closes the details.
        Item {
            id: header
            Layout.fillWidth: true
            implicitHeight: Math.max(56, headerRow.implicitHeight + 20)

            HoverHandler { id: hover }
            TapHandler { onTapped: modelRow.page.toggle(modelRow.shown.id) }

            RowLayout {
                id: headerRow
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                EngineGlyphChip {
                    Layout.alignment: Qt.AlignVCenter
                    glyph: modelRow.shown.glyph
                    iconSource: modelRow.shown.iconSource
                    hue: VornTokens.dark ? modelRow.shown.darkHue : modelRow.shown.lightHue
                    ink: VornTokens.dark ? modelRow.shown.darkInk : modelRow.shown.lightInk
                    size: 32
                }
                ColumnLayout {
                    // Whatever the fixed columns leave, so that they line up from row to row.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 3
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Text {
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                            TextMetrics { id: titleMetrics; text: modelRow.shown.title; font.pixelSize: 14; font.weight: Font.DemiBold }
                            text: modelRow.shown.title
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: VornTokens.semantic.textPrimary
                        }
                        VornBadge {
                            visible: modelRow.shown.badge.length > 0
                            text: modelRow.shown.badge
                            kind: "neutral"
                        }
                        Item { Layout.fillWidth: true }
                    }
                }
                ColumnLayout {
                    // A narrow window leaves the room to the title.
                    visible: modelRow.showsMeters && modelRow.width >= 560
                    Layout.preferredWidth: 150
                    Layout.minimumWidth: 150
                    Layout.maximumWidth: 150
                    Layout.alignment: Qt.AlignVCenter
                    spacing: 6
                    // Where the figures come from, or "Not measured yet".
                    HoverHandler { id: meterHover }
                    VornToolTip.text: modelRow.shown.qualitySource
                    VornToolTip.visible: meterHover.hovered && modelRow.shown.qualitySource.length > 0
                    VornToolTip.delay: 600
                    ModelQualityMeter {
                        Layout.fillWidth: true
                        label: "Accuracy"
                        fill: modelRow.shown.accuracyFill
                        tint: VornTokens.semantic.accent
                    }
                    ModelQualityMeter {
                        Layout.fillWidth: true
                        label: "Speed"
                        fill: modelRow.shown.speedFill
                        tint: VornTokens.insights.green
                    }
                }
                Text {
                    visible: modelRow.width >= 400
                    Layout.preferredWidth: 64
                    Layout.minimumWidth: 64
                    Layout.alignment: Qt.AlignVCenter
                    horizontalAlignment: Text.AlignRight
                    text: modelRow.shown.sizeText
                    font.pixelSize: VornTokens.typography.caption.pixelSize
                    color: VornTokens.semantic.textSecondary
                    elide: Text.ElideRight
                }
                Item {
                    Layout.preferredWidth: 104
                    Layout.minimumWidth: 104
                    Layout.alignment: Qt.AlignVCenter
                    implicitHeight: Math.max(actionButton.implicitHeight, stateLabel.implicitHeight)

                    FlatButton {
                        id: actionButton
                        objectName: "modelRowAction"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property string rowAction: modelRow.shown.action
                        visible: rowAction === "download" || rowAction === "use" || rowAction === "cancel"
                        // After a failed download the same button tries again, and says so.
                        text: rowAction === "download" ? (modelRow.shown.failure.length > 0 ? "Retry" : "Download")
                            : rowAction === "use" ? "Use" : "Cancel"
                        onClicked: rowAction === "cancel" ? modelRow.page.cancelDownload(modelRow.shown.id) : modelRow.page.choose(modelRow.shown.id)
                    }
                    Row {
                        id: stateLabel
                        objectName: "modelRowState"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !actionButton.visible
                        spacing: 4
                        readonly property bool isActive: modelRow.shown.action === "active"
                        VornSymbol {
                            visible: stateLabel.isActive
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "checkmark"
                            size: 11
                            color: VornTokens.semantic.accent
                        }
                        Text {
                            text: stateLabel.isActive ? "Active"
                                : modelRow.shown.action === "comingSoon" ? "Coming soon" : "Not supported"
                            font: VornTokens.typography.captionStrong
                            color: stateLabel.isActive ? VornTokens.semantic.accent : VornTokens.semantic.textTertiary
                        }
                    }
                }
            }
        }

        // Why this computer cannot run it, under the name, across the row.
        Text {
            objectName: "modelRowReason"
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 16
            Layout.topMargin: -6
            Layout.bottomMargin: 12
            visible: modelRow.shown.unsupportedReason.length > 0
            text: modelRow.shown.unsupportedReason
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }

        // How the last download of this model failed, under its name, where Download was pressed.
        // Built only for a row that has one: most rows never do, and the page builds every row.
        Loader {
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 16
            Layout.topMargin: -6
            Layout.bottomMargin: 12
            active: modelRow.shown.failure.length > 0
            visible: active
            sourceComponent: RowLayout {
                objectName: "modelRowFailure"
                spacing: 6
                VornSymbol {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 1
                    symbol: "exclamationmark.triangle.fill"
                    size: 12
                    color: VornTokens.semantic.danger
                }
                Text {
                    objectName: "modelRowFailureText"
                    Layout.fillWidth: true
                    text: modelRow.shown.failure
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.danger
                }
            }
        }

        // Details, built while open.
        Loader {
            Layout.fillWidth: true
            Layout.leftMargin: 60
            Layout.rightMargin: 16
            Layout.bottomMargin: 14
            active: modelRow.expanded
            visible: active
            sourceComponent: ColumnLayout {
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: modelRow.shown.summary
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    text: modelRow.shown.facts
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textTertiary
                }
                Text {
                    Layout.fillWidth: true
                    visible: modelRow.shown.benchmarkLine.length > 0
                    text: modelRow.shown.benchmarkLine
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    visible: modelRow.shown.benchmarkLine.length > 0
                    text: modelRow.shown.benchmarkSource
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textTertiary
                }
            }
        }

        // Footer: the progress of a running download, built while one runs.
        Loader {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            active: modelRow.shown.downloading
            visible: active
            sourceComponent: ColumnLayout {
                spacing: 6
                VornProgressBar {
                    objectName: "modelRowProgress"
                    Layout.fillWidth: true
                    value: modelRow.shown.progress
                    showsPercentage: true
                }
                // The last stage of the download: the bar stands full while the engine is made ready.
                Text {
                    objectName: "modelRowPreparing"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: modelRow.shown.preparingNote
                    wrapMode: Text.Wrap
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
    }
}
