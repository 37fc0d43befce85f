import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// One choice of the speech-engine and formatting steps: its mark, title, maker and size, a badge,
// a short description and, at the bottom, the footer the screen model decided (a download under
// way, a badge, or the button that downloads or uses it). Pressing the card only chooses.
Rectangle {
    id: root

    // A card of the screen model: {icon, hasBrand, glyph, iconSource, lightHue, darkHue, lightInk, darkInk, title, maker, badge,
    // badgeKind, detail, selected, footer: {kind, label, hasProgress, progress}}.
    required property var card
    property bool compact: false
    readonly property real spacing: compact ? 8 : 12
    readonly property real iconSize: compact ? 36 : 40
    readonly property real inset: compact ? 12 : 16
    signal chosen()
    signal downloadPressed()
    signal usePressed()
    signal cancelPressed()

    // A download pressed from the keyboard takes its button away with it; when it fails, Retry
    // takes the focus, so that a keyboard user tries again from where they were.
    property bool downloadPressedByKeyboard: false
    readonly property string footerKind: root.card.footer.kind
    onFooterKindChanged: {
        if (footerKind === "failed" && downloadPressedByKeyboard)
            retryButton.forceActiveFocus(Qt.TabFocusReason)
        if (footerKind !== "downloadStatus")
            downloadPressedByKeyboard = false
    }

    implicitHeight: column.implicitHeight + 2 * inset
    radius: 14
    color: VornTokens.insights.card
    border.width: root.card.selected ? 2 : 1
    border.color: root.card.selected ? VornTokens.semantic.accent : VornTokens.semantic.borderStrong

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.inset
        spacing: root.spacing

        VornPressButton {
            objectName: "cardButton"
            Layout.fillWidth: true
            cornerRadius: 8
            text: root.card.title
            Accessible.name: root.card.title
            Accessible.checkable: true
            Accessible.checked: root.card.selected
            onClicked: root.chosen()
            contentItem: ColumnLayout {
                spacing: root.spacing
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    EngineGlyphChip {
                        visible: root.card.hasBrand
                        Layout.alignment: Qt.AlignTop
                        glyph: root.card.glyph || ""
                        iconSource: root.card.iconSource || ""
                        hue: (VornTokens.dark ? root.card.darkHue : root.card.lightHue) || VornTokens.semantic.textSecondary
                        ink: (VornTokens.dark ? root.card.darkInk : root.card.lightInk) || VornTokens.semantic.textSecondary
                        size: root.iconSize
                    }
                    VornKeycap {
                        visible: !root.card.hasBrand
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: root.iconSize
                        implicitHeight: root.iconSize
                        kind: "muted"
                        cornerRadius: 9
                        VornSymbol {
                            anchors.centerIn: parent
                            symbol: root.card.icon
                            size: 16
                            color: VornTokens.semantic.textPrimary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: root.card.title
                            elide: Text.ElideRight
                            font: VornTokens.typography.bodyStrong
                            color: VornTokens.semantic.textPrimary
                        }
                        Text {
                            visible: root.card.maker.length > 0
                            Layout.fillWidth: true
                            text: root.card.maker
                            elide: Text.ElideRight
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textTertiary
                        }
                    }
                    VornBadge {
                        visible: root.card.badge.length > 0
                        Layout.alignment: Qt.AlignTop
                        text: root.card.badge
                        kind: root.card.badgeKind
                    }
                }
                Text {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 32
                    text: root.card.detail
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignTop
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 - root.spacing }

        DownloadStatus {
            visible: root.card.footer.kind === "downloadStatus"
            label: root.card.footer.label
            hasProgress: root.card.footer.hasProgress
            progress: root.card.footer.progress
            onCancel: root.cancelPressed()
        }
        VornBadge {
            visible: root.card.footer.kind === "preparing" || root.card.footer.kind === "ready"
            text: root.card.footer.label
            kind: root.card.footer.kind === "ready" ? "success" : "neutral"
            showsDot: root.card.footer.kind === "ready"
        }
        // A download that failed: what went wrong, in the danger colour, and the way to try again.
        RowLayout {
            objectName: "downloadFailure"
            visible: root.card.footer.kind === "failed"
            Layout.fillWidth: true
            spacing: 6
            VornSymbol {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                symbol: "exclamationmark.triangle.fill"
                size: 12
                color: VornTokens.semantic.danger
            }
            Text {
                objectName: "downloadFailureText"
                Layout.fillWidth: true
                text: root.card.footer.kind === "failed" ? root.card.footer.label : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.danger
            }
        }
        // Offline, the way on: the model's file put into the folder by hand, then Retry.
        Text {
            objectName: "byHandHint"
            visible: root.card.footer.kind === "failed" && (root.card.footer.hint || "").length > 0
            Layout.fillWidth: true
            text: visible ? root.card.footer.hint : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        VornSecondaryButton {
            id: retryButton
            objectName: "retryDownload"
            visible: root.card.footer.kind === "failed"
            text: qsTr("Retry")
            faceHeight: 32
            onClicked: {
                root.downloadPressedByKeyboard = activeFocus
                root.downloadPressed()
            }
        }
        // A choice this computer cannot run: why, and no download.
        Text {
            objectName: "unsupportedNote"
            visible: root.card.footer.kind === "unsupported"
            Layout.fillWidth: true
            text: root.card.footer.kind === "unsupported" ? root.card.footer.label : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
        VornSecondaryButton {
            objectName: root.card.footer.kind === "download" ? "downloadButton" : "useButton"
            visible: root.card.footer.kind === "download" || root.card.footer.kind === "use"
            text: root.card.footer.label
            faceHeight: 32
            onClicked: {
                if (root.card.footer.kind !== "download") {
                    root.usePressed()
                    return
                }
                root.downloadPressedByKeyboard = activeFocus
                root.downloadPressed()
            }
        }
    }
}
