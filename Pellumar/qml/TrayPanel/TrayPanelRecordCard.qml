import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One dictation of the History tab: the target application's icon, the time, the outcome and
// audio badges and the actions menu; the text, two lines until expanded; and the footer with
// the word count and the speaking rate, which expands and collapses the card.
Item {
    id: cardItem

    property var card: ({})
    property QtObject history
    readonly property bool expanded: card.expanded === true

    implicitHeight: column.implicitHeight + 24

    TrayPanelCardBackground { anchors.fill: parent }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            // The application's own icon, else its initial on an accent tile.
            Item {
                id: appIcon
                objectName: "appIcon"
                implicitWidth: 26
                implicitHeight: 26
                Accessible.role: Accessible.Graphic
                Accessible.name: cardItem.card.appName || ""
                VornApplicationIcon {
                    id: ownIcon
                    anchors.fill: parent
                    source: cardItem.card.appIconSource || ""
                    iconName: cardItem.card.appIconName || ""
                }
                Rectangle {
                    anchors.fill: parent
                    visible: !ownIcon.ready
                    radius: 7
                    gradient: Gradient {
                        GradientStop { position: 0; color: VornTokens.semantic.accentFill }
                        GradientStop { position: 1; color: VornTokens.semantic.accentStrong }
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cardItem.card.appInitial || "?"
                        color: VornTokens.semantic.textOnAccent
                        font.pixelSize: 13
                        font.bold: true
                    }
                }
                MouseArea {
                    id: iconHover
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                VornToolTip.text: cardItem.card.appName || ""
                VornToolTip.visible: iconHover.containsMouse
                VornToolTip.delay: 400
            }
            Text {
                objectName: "timeLabel"
                text: cardItem.card.time || ""
                font.pixelSize: 13
                font.weight: Font.DemiBold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
                color: VornTokens.semantic.textSecondary
                Layout.fillWidth: true
                Layout.minimumWidth: 20
            }
            TrayPanelBadge {
                visible: (cardItem.card.badgeTitle || "").length > 0
                title: cardItem.card.badgeTitle || ""
                tint: cardItem.card.badgeTone === "danger" ? VornTokens.semantic.danger : VornTokens.semantic.accent
            }
            TrayPanelBadge {
                visible: cardItem.card.hasAudio === true
                title: qsTr("Audio")
                tint: VornTokens.semantic.accent
            }
            VornPressButton {
                id: more
                objectName: "moreActions"
                implicitWidth: 24
                implicitHeight: 24
                cornerRadius: 12
                text: qsTr("More actions for this dictation")
                onClicked: actions.opened ? actions.close() : actions.open()
                contentItem: Item {
                    VornSymbol {
                        anchors.centerIn: parent
                        symbol: "ellipsis.circle"
                        size: 16
                        color: VornTokens.semantic.textSecondary
                    }
                }
                VornMenu {
                    id: actions
                    objectName: "recordActions"
                    minWidth: 160
                    entries: [{ title: qsTr("Copy text") }, { divider: true },
                              { title: qsTr("Delete dictation"), destructive: true }]
                    onTriggered: (index) => {
                        if (index === 0) cardItem.history.copyText(cardItem.card.id)
                        else if (index === 2) cardItem.history.deleteRecord(cardItem.card.id)
                    }
                }
            }
        }

        TextEdit {
            objectName: "recordText"
            Layout.fillWidth: true
            text: cardItem.card.text || ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: VornTokens.semantic.textPrimary
            selectionColor: VornTokens.semantic.accentMuted
            // Two lines while collapsed.
            clip: true
            Layout.preferredHeight: cardItem.expanded ? implicitHeight : Math.min(implicitHeight, 2 * lineMetrics.height + 1)
            FontMetrics { id: lineMetrics; font.pixelSize: 13 }
        }

        VornPressButton {
            id: footer
            objectName: "recordFooter"
            Layout.fillWidth: true
            implicitHeight: footerRow.implicitHeight + 2
            cornerRadius: 6
            text: cardItem.expanded ? qsTr("Show less") : qsTr("Show all")
            onClicked: cardItem.history.toggleExpanded(cardItem.card.id)
            contentItem: Item {
                Row {
                    id: footerRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Text {
                        text: cardItem.card.words || ""
                        font.pixelSize: 12
                        color: VornTokens.semantic.textTertiary
                    }
                    Text {
                        text: cardItem.card.speed || ""
                        font.pixelSize: 12
                        color: VornTokens.semantic.textTertiary
                    }
                    VornSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: "chevron.down"
                        size: 9
                        color: VornTokens.semantic.textTertiary
                        rotation: cardItem.expanded ? 180 : 0
                    }
                }
            }
        }
    }
}
