import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// One saved dictation: its application's icon, where and when it was made with its category chip,
// the transcript (two lines behind "Show more" when long), the Dictionary repairs it can undo,
// and its controls: Recover, Copy, the actions menu and the selection box. `row` is what the page
// model derived for the record; every action goes to `page` by the record's id.
Rectangle {
    id: card

    required property var row
    required property QtObject page

    objectName: "historyRow-" + row.id
    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 32
    radius: 12
    color: VornTokens.insights.card
    border.width: 1
    border.color: row.selected ? HistoryStyle.hueAt(0.6) : VornTokens.insights.cardBorder

    RowLayout {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 14

        // The target application's own icon, else the category's symbol on a tinted square.
        Item {
            objectName: "appIcon"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            Layout.alignment: Qt.AlignVCenter
            Accessible.ignored: true
            VornApplicationIcon {
                id: ownIcon
                objectName: "appIconImage"
                anchors.fill: parent
                source: card.row.appIconSource || ""
                iconName: card.row.appIconName || ""
            }
            Rectangle {
                objectName: "appIconFallback"
                anchors.fill: parent
                visible: !ownIcon.ready
                radius: 9
                color: HistoryStyle.hueAt(0.12)
                VornSymbol { anchors.centerIn: parent; symbol: card.row.categorySymbol; size: 15; color: HistoryStyle.hue }
            }
        }

        ColumnLayout {
            // The column takes what the icon and the controls leave, however long its lines.
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 6

            // Where, when and what kind; on a narrow row the chip moves to a second line.
            Flow {
                id: header
                Layout.fillWidth: true
                spacing: 8
                Text {
                    width: Math.min(implicitWidth, header.width)
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: card.row.source
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                }
                Text {
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: card.row.time
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: VornTokens.semantic.textTertiary
                }
                HistoryChip {
                    VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: card.row.categorySymbol; size: 11; color: VornTokens.semantic.textSecondary }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.row.categoryName
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: VornTokens.semantic.textSecondary
                    }
                }
                Text {
                    visible: card.row.isPartial
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Partial")
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.warn
                }
            }

            Text {
                objectName: "historyTranscript"
                Layout.fillWidth: true
                text: card.row.transcript
                wrapMode: Text.Wrap
                maximumLineCount: card.row.expanded ? 100000 : 2
                elide: Text.ElideRight
                font.pixelSize: 14
                color: card.row.failed ? VornTokens.semantic.textSecondary : VornTokens.semantic.textPrimary
                textFormat: Text.PlainText
            }

            VornPressButton {
                objectName: "showMore"
                visible: card.row.showsMore
                implicitWidth: moreLabel.implicitWidth
                implicitHeight: moreLabel.implicitHeight
                text: card.row.expanded ? qsTr("Show less of this transcript") : qsTr("Show full transcript")
                Text {
                    id: moreLabel
                    text: card.row.expanded ? qsTr("Show less") : qsTr("Show more")
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: VornTokens.readableInk(HistoryStyle.hue, VornTokens.semantic.surface)
                }
                onClicked: card.page.toggleExpanded(card.row.id)
            }

            Flow {
                visible: card.row.fixes.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: card.row.fixes
                    delegate: HistoryChip {
                        id: fixChip
                        required property var modelData
                        required property int index
                        objectName: "soundAlikeChip"
                        VornToolTip.text: fixChip.modelData.tooltip
                        VornToolTip.visible: fixHover.hovered
                        HoverHandler { id: fixHover }
                        VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: "wand.and.stars"; size: 11; color: HistoryStyle.hue }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: fixChip.modelData.written
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: VornTokens.semantic.textPrimary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: fixChip.modelData.heard
                            font.pixelSize: 12
                            // The tertiary text does not read on the chip's grey in the dark.
                            color: VornTokens.semantic.textSecondary
                        }
                        VornPressButton {
                            id: keepButton
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 16
                            implicitHeight: 16
                            text: fixChip.modelData.keepLabel
                            hoverEnabled: true
                            VornToolTip.text: fixChip.modelData.keepLabel
                            VornToolTip.visible: keepButton.hovered
                            VornSymbol { anchors.centerIn: parent; symbol: "arrow.uturn.backward"; size: 11; color: VornTokens.semantic.textSecondary }
                            onClicked: card.page.keepAsHeard(card.row.id, fixChip.index)
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignVCenter
            spacing: 8

            VornPressButton {
                id: recoverButton
                objectName: "recoverButton"
                visible: card.row.recoverable
                cornerRadius: 999
                implicitHeight: 32
                implicitWidth: recoverLabel.implicitWidth + 24
                text: qsTr("Recover transcript from recording")
                Rectangle { anchors.fill: parent; radius: height / 2; color: HistoryStyle.hueAt(0.12) }
                // The page's hue on its own tint over the card, made readable there (amber on the
                // light card is barely there).
                readonly property color ink: VornTokens.readableInk(HistoryStyle.hue, Qt.tint(VornTokens.semantic.surface, HistoryStyle.hueAt(0.12)))
                Row {
                    id: recoverLabel
                    anchors.centerIn: parent
                    spacing: 6
                    VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: "arrow.counterclockwise"; size: 13; color: recoverButton.ink }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Recover")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: recoverButton.ink
                    }
                }
                onClicked: card.page.retry(card.row.id)
            }
            VornPressButton {
                id: copyButton
                objectName: "copyButton"
                visible: card.row.copyable
                implicitWidth: 32
                implicitHeight: 32
                text: qsTr("Copy transcript")
                hoverEnabled: true
                VornToolTip.text: qsTr("Copy")
                VornToolTip.visible: copyButton.hovered
                VornToolTip.delay: 600
                HistoryIconBox { anchors.fill: parent; symbol: "square.on.square" }
                onClicked: card.page.copy(card.row.id)
            }
            HistoryEllipsisMenu {
                objectName: "rowMenuButton"
                label: qsTr("More actions for this dictation")
                items: function() { return card.page.menuEntries(card.row.id) }
                onPicked: function(path) {
                    // After the menu has closed: the action may rebuild this row.
                    const page = card.page;
                    Qt.callLater(function() { page.pickMenuEntry(path) });
                }
            }
            HistoryCheckbox {
                objectName: "selectBox"
                isOn: card.row.selected
                label: card.row.selected ? qsTr("Deselect dictation") : qsTr("Select dictation")
                onClicked: card.page.toggleSelection(card.row.id)
            }
        }
    }
}
