import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The streak card's month: seven weekday headers from the locale's first weekday, the blanks
// before the first day, then one cell per day shaded by its words, today outlined. `month` is
// the page model's streak map (headers, blanks, days).
GridLayout {
    id: calendar

    property var month: ({ headers: [], blanks: 0, days: [] })

    columns: 7
    columnSpacing: 6
    rowSpacing: 6

    LayoutRepeater {
        model: calendar.month.headers
        Text {
            required property var modelData
            Layout.fillWidth: true
            Layout.minimumWidth: 10
            Layout.preferredWidth: 10
            horizontalAlignment: Text.AlignHCenter
            text: modelData
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textTertiary
            Accessible.ignored: true
        }
    }
    LayoutRepeater {
        model: calendar.month.blanks
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 10
            Layout.preferredWidth: 10
            Layout.preferredHeight: 38
        }
    }
    LayoutRepeater {
        model: calendar.month.days
        Rectangle {
            id: cell
            required property var modelData
            readonly property int level: modelData.level
            readonly property color heat: VornTokens.heat[Math.max(0, Math.min(4, level))]
            objectName: "calendarDay-" + modelData.dayNumber
            Layout.fillWidth: true
            Layout.minimumWidth: 10
            Layout.preferredWidth: 10
            Layout.preferredHeight: 38
            radius: 8
            // Under a gradient the colour is not drawn; it stays opaque so that no renderer takes
            // the cell for an empty one.
            color: Qt.rgba(heat.r, heat.g, heat.b, level === 0 && modelData.isFuture ? VornTokens.upcomingWellOpacity : 1)
            gradient: level > 0 ? shade : null
            Gradient {
                id: shade
                // Opaque behind the day number, so that its label reads on the shade itself.
                GradientStop { position: 0; color: cell.heat }
                GradientStop { position: 0.7; color: cell.heat }
                GradientStop { position: 1; color: Qt.rgba(cell.heat.r, cell.heat.g, cell.heat.b, 0.82) }
            }
            border.width: modelData.isToday ? 1.5 : 0
            border.color: VornTokens.semantic.textPrimary
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.accessibleLabel
            Accessible.description: modelData.accessibleValue

            Text {
                anchors.centerIn: parent
                text: cell.modelData.dayNumber
                font.pixelSize: 13
                font.weight: cell.level > 0 ? Font.DemiBold : Font.Medium
                // An upcoming day is told by its faded well; its number is not faded too, or it
                // would not read there.
                color: cell.level === 0 && cell.modelData.isFuture ? VornTokens.upcomingDayLabel
                     : VornTokens.heatLabels[Math.max(0, Math.min(4, cell.level))]
                Accessible.ignored: true
            }
            HoverHandler { id: hover }
            VornToolTip.text: cell.modelData.tooltip
            VornToolTip.visible: hover.hovered
            VornToolTip.delay: 500
        }
    }
}
