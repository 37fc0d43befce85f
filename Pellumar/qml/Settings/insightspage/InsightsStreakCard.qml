import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The streak card: the days in a row and the longest run over the current month's grid and its
// key, with the month's name at the end of the title row.
InsightsPanel {
    id: card

    property QtObject page: null
    readonly property var streak: page ? page.streak : ({ title: "", subtitle: "", monthName: "", headers: [], blanks: 0, days: [] })

    objectName: "streakCard"
    title: streak.title
    systemImage: "flame.fill"
    hue: VornTokens.insights.blueBright
    subtitle: streak.subtitle
    trailing: [
        Text {
            objectName: "streakMonth"
            text: card.streak.monthName
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
    ]

    InsightsMonthCalendar {
        Layout.fillWidth: true
        month: card.streak
    }
    InsightsHeatLegend {
        Layout.topMargin: 12
    }
}
