import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Accuracy and Speed rows under the active engine, with unlabelled meters.
ColumnLayout {
    id: rows

    property real accuracyFill: -1
    property real speedFill: -1

    Layout.fillWidth: true
    spacing: 0

    FlatRow {
        title: "Accuracy"
        ModelQualityMeter {
            width: 170
            label: "Accuracy"
            fill: rows.accuracyFill
            tint: VornTokens.semantic.accent
            showsLabel: false
        }
    }
    FlatDivider {}
    FlatRow {
        title: "Speed"
        ModelQualityMeter {
            width: 170
            label: "Speed"
            fill: rows.speedFill
            tint: VornTokens.insights.green
            showsLabel: false
        }
    }
}
