import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The when card: the weekday-by-time grid of the range, headed by its busiest slot.
InsightsPanel {
    id: card

    property QtObject page: null
    readonly property var when: page ? page.when : ({ subtitle: "", slotLabels: [], rows: [], accessibleValue: "" })

    objectName: "whenCard"
    title: qsTr("When you dictate")
    systemImage: "clock.fill"
    hue: VornTokens.insights.blueBright
    subtitle: when.subtitle

    InsightsWeekHeatmap {
        Layout.fillWidth: true
        when: card.when
    }
}
