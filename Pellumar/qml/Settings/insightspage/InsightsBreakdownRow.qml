import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One ranked row of the "Where you dictate" card: the icon, the name, the word count and the
// share of all words, over a bar as long as the row's words against the top row's. With
// `clickable` the row is a button that opens these dictations in History; without it there is
// no hover, tooltip or hint.
VornPressButton {
    id: row

    required property var entry
    property bool clickable: false
    default property alias iconContent: iconSlot.data
    readonly property color hue: VornTokens.rank[entry.rank % VornTokens.rank.length]

    objectName: "breakdownRow-" + entry.id
    Layout.fillWidth: true
    cornerRadius: 8
    opacity: 1
    hoverEnabled: clickable
    focusPolicy: clickable ? Qt.StrongFocus : Qt.NoFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    text: entry.name
    VornToolTip.text: row.entry.tooltip
    VornToolTip.visible: row.clickable && row.hovered
    VornToolTip.delay: 600
    Accessible.role: clickable ? Accessible.Button : Accessible.StaticText
    Accessible.name: entry.name + ", " + entry.spokenValue
    Accessible.description: clickable ? qsTr("Shows these dictations in History") : ""

    background: Rectangle {
        radius: 8
        color: row.clickable && row.hovered ? VornTokens.flat.hoverFill : "transparent"
        Behavior on color { ColorAnimation { duration: VornTokens.reduceMotion ? 120 : 280; easing.type: Easing.OutCubic } }
    }

    contentItem: RowLayout {
        spacing: 12
        Accessible.ignored: true
        Item {
            id: iconSlot
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "breakdownName"
                    Layout.fillWidth: true
                    text: row.entry.name
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: VornTokens.semantic.textPrimary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Text {
                    text: row.entry.wordCount
                    font.pixelSize: 13
                    color: Qt.rgba(VornTokens.semantic.textPrimary.r, VornTokens.semantic.textPrimary.g,
                                   VornTokens.semantic.textPrimary.b, 0.9)
                }
                Text {
                    objectName: "breakdownPercent"
                    Layout.preferredWidth: 40
                    horizontalAlignment: Text.AlignRight
                    text: row.entry.percent
                    font.pixelSize: 13
                    color: VornTokens.semantic.textSecondary
                }
            }
            Item {
                id: bar
                Layout.fillWidth: true
                Layout.preferredHeight: 5
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: VornTokens.insights.well
                }
                Rectangle {
                    objectName: "breakdownBar"
                    height: parent.height
                    radius: height / 2
                    color: row.hue
                    width: Math.max(4, bar.width * Math.min(Math.max(row.entry.fraction, 0), 1))
                    Behavior on width {
                        NumberAnimation { duration: VornTokens.reduceMotion ? 160 : 350; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
}
