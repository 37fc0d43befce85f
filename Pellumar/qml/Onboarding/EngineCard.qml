import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// One choice of the speech-engine and formatting steps: its mark, title, maker and size, a badge,
// a short description and, at the bottom, the footer the screen model decided (a download under
// way, a badge, or the button that downloads or uses it). Pressing the card only chooses.
Rectangle {
    id: card

    // A card of the screen model: {icon, hasBrand, glyph, iconSource, hue, title, maker, badge,
    // badgeKind, detail, selected, footer: {kind, label, hasProgress, progress}}.
    required property var card
    property bool compact: false
    readonly property real spacing: compact ? 8 : 12
    readonly property real iconSize: compact ? 36 : 40
    readonly property real inset: compact ? 12 : 16
    readonly property var footer: card.footer
    signal chosen()
    signal downloadPressed()
    signal usePressed()
    signal cancelPressed()

    implicitHeight: column.implicitHeight + 2 * inset
    radius: 14
    color: VornTokens.insights.card
    border.width: card.selected ? 2 : 1
    border.color: card.selected ? VornTokens.semantic.accent : VornTokens.semantic.borderStrong

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.inset
        spacing: card.spacing

        VornPressButton {
            objectName: "cardButton"
            Layout.fillWidth: true
            cornerRadius: 8
            text: card.card.title
            Accessible.name: card.card.title
            Accessible.checkable: true
            Accessible.checked: card.card.selected
            onClicked: card.chosen()
            contentItem: ColumnLayout {
                spacing: card.spacing
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    EngineGlyphChip {
                        visible: card.card.hasBrand
                        Layout.alignment: Qt.AlignTop
                        glyph: card.card.glyph || ""
                        iconSource: card.card.iconSource || ""
                        hue: card.card.hue || VornTokens.semantic.textSecondary
                        size: card.iconSize
                    }
                    VornKeycap {
                        visible: !card.card.hasBrand
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: card.iconSize
                        implicitHeight: card.iconSize
                        kind: "muted"
                        cornerRadius: 9
                        VornSymbol {
                            anchors.centerIn: parent
                            symbol: card.card.icon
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
                            text: card.card.title
                            elide: Text.ElideRight
                            font: VornTokens.typography.bodyStrong
                            color: VornTokens.semantic.textPrimary
                        }
                        Text {
                            visible: card.card.maker.length > 0
                            Layout.fillWidth: true
                            text: card.card.maker
                            elide: Text.ElideRight
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textTertiary
                        }
                    }
                    VornBadge {
                        visible: card.card.badge.length > 0
                        Layout.alignment: Qt.AlignTop
                        text: card.card.badge
                        kind: card.card.badgeKind
                    }
                }
                Text {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 32
                    text: card.card.detail
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignTop
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 - card.spacing }

        DownloadStatus {
            visible: card.footer.kind === "downloadStatus"
            label: card.footer.label
            hasProgress: card.footer.hasProgress
            progress: card.footer.progress
            onCancel: card.cancelPressed()
        }
        VornBadge {
            visible: card.footer.kind === "preparing" || card.footer.kind === "ready"
            text: card.footer.label
            kind: card.footer.kind === "ready" ? "success" : "neutral"
            showsDot: card.footer.kind === "ready"
        }
        VornSecondaryButton {
            objectName: card.footer.kind === "download" ? "downloadButton" : "useButton"
            visible: card.footer.kind === "download" || card.footer.kind === "use"
            text: card.footer.label
            faceHeight: 32
            onClicked: card.footer.kind === "download" ? card.downloadPressed() : card.usePressed()
        }
    }
}
