import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// "Next milestone": the ring of the all-time words towards the next round number, what is left
// and when it will be reached at the recent pace, and the rungs about it.
InsightsPanel {
    id: card

    property QtObject page: null
    readonly property var milestone: page ? page.milestone : ({ subtitle: "", progress: 0, progressText: "", target: "", toGo: "", chips: [] })

    objectName: "milestoneCard"
    title: qsTr("Next milestone")
    systemImage: "flag.fill"
    hue: VornTokens.insights.violet
    subtitle: milestone.subtitle

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        InsightsProgressRing {
            Layout.preferredWidth: 84
            Layout.preferredHeight: 84
            Layout.margins: 4
            progress: card.milestone.progress
            percentText: card.milestone.progressText
            hue: VornTokens.insights.violet
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3
            Text {
                objectName: "milestoneTarget"
                Layout.fillWidth: true
                text: card.milestone.target
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                elide: Text.ElideRight
            }
            Text {
                objectName: "milestoneToGo"
                Layout.fillWidth: true
                text: card.milestone.toGo
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                wrapMode: Text.Wrap
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 6
                spacing: 5
                Repeater {
                    model: card.milestone.chips
                    InsightsMilestoneChip {
                        required property var modelData
                        label: modelData.label
                        reached: modelData.reached
                        hue: VornTokens.insights.violet
                    }
                }
            }
        }
    }
}
