import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// "Where you dictate": the words of the range by application or by category, ranked, with the
// Apps / Categories strip in the title row. Every text and figure comes from the page's model.
InsightsPanel {
    id: card

    required property QtObject page

    objectName: "breakdownCard"
    title: qsTr("Where you dictate")
    systemImage: "square.grid.2x2.fill"
    hue: VornTokens.insights.blueBright
    subtitle: page.breakdownSubtitle

    Connections {
        target: card.page
        function onBreakdownChanged() { strip.selection = card.page.breakdown }
    }

    trailing: [
        VornTabStrip {
            id: strip
            objectName: "breakdownTabs"
            items: card.page.breakdownTabs
            selection: card.page.breakdown
            selectionTint: VornTokens.semantic.accentFill
            Accessible.name: qsTr("Group by")
            onSelectionChanged: if (selection !== card.page.breakdown) card.page.chooseBreakdown(selection)
        }
    ]

    ColumnLayout {
        objectName: "breakdownRows"
        Layout.fillWidth: true
        Layout.leftMargin: -10
        Layout.rightMargin: -10
        spacing: 2

        Text {
            objectName: "breakdownEmpty"
            Layout.fillWidth: true
            visible: card.page.breakdownRows.length === 0
            leftPadding: 10
            rightPadding: 10
            topPadding: 16
            bottomPadding: 16
            text: card.page.breakdownEmptyText
            font: VornTokens.typography.body
            color: VornTokens.semantic.textSecondary
            wrapMode: Text.Wrap
        }
        LayoutRepeater {
            model: card.page.breakdownRows
            InsightsBreakdownRow {
                id: breakdownRow
                required property var modelData
                required property int index
                entry: modelData
                clickable: card.page.opensDictations
                onClicked: if (clickable) card.page.openBreakdownRow(index)

                Loader {
                    anchors.fill: parent
                    sourceComponent: breakdownRow.modelData.systemImage !== "" ? chip : appIcon
                    Component {
                        id: chip
                        Item {
                            InsightsIconChip {
                                anchors.centerIn: parent
                                systemImage: breakdownRow.modelData.systemImage
                                hue: breakdownRow.hue
                                size: 28
                            }
                        }
                    }
                    Component {
                        id: appIcon
                        InsightsAppIcon {
                            iconSource: breakdownRow.modelData.iconSource
                            iconTheme: breakdownRow.modelData.iconTheme
                            initial: breakdownRow.modelData.initial
                            hue: breakdownRow.hue
                        }
                    }
                }
            }
        }
        Text {
            objectName: "breakdownMore"
            Layout.fillWidth: true
            visible: card.page.breakdownMore !== ""
            leftPadding: 10
            rightPadding: 10
            topPadding: 6
            text: card.page.breakdownMore
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
    }
}
