import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// "Personal records": four all-time bests as tiles, two to a row.
InsightsPanel {
    id: card

    property QtObject page: null

    objectName: "recordsCard"
    title: qsTr("Personal records")
    systemImage: "trophy.fill"
    hue: VornTokens.insights.amber
    subtitle: qsTr("All time")

    GridLayout {
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 8
        rowSpacing: 8
        LayoutRepeater {
            model: card.page ? card.page.records : []
            InsightsRecordTile {
                required property var modelData
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                Layout.preferredWidth: 10
                title: modelData.title
                systemImage: modelData.systemImage
                hue: VornTokens.insights[modelData.hue]
                value: modelData.value
                unit: modelData.unit
                detail: modelData.detail
                accessibleValue: modelData.accessibleValue
            }
        }
    }
}
