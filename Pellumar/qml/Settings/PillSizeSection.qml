import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The floating pill's width and height, each stepped within its range, with a preview of the
// pill at that size and a reset to the standard size. Every change is stored at once.
ColumnLayout {
    id: section

    required property QtObject settings
    // {minimumWidth, maximumWidth, minimumHeight, maximumHeight} of the bar, as the model gives them.
    required property var limits
    readonly property real minimumWidth: limits.minimumWidth
    readonly property real maximumWidth: limits.maximumWidth
    readonly property real minimumHeight: limits.minimumHeight
    readonly property real maximumHeight: limits.maximumHeight

    Layout.fillWidth: true
    spacing: 0

    component Stepper: VornRow {
        id: row
        property real value: 0
        property real minimum: 0
        property real maximum: 0
        property real step: 1
        signal changedTo(real value)
        Layout.fillWidth: true
        showsSubtitle: false
        RowLayout {
            spacing: 6
            VornIconButton {
                systemImage: "minus"
                label: qsTr("Smaller")
                enabled: row.value > row.minimum
                onClicked: row.changedTo(Math.max(row.minimum, row.value - row.step))
            }
            Text {
                Layout.preferredWidth: 44
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("%1 pt").arg(Math.round(row.value))
                font: VornTokens.typography.captionStrong
                color: VornTokens.semantic.textPrimary
            }
            VornIconButton {
                systemImage: "plus"
                label: qsTr("Larger")
                enabled: row.value < row.maximum
                onClicked: row.changedTo(Math.min(row.maximum, row.value + row.step))
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 76
        Rectangle {
            objectName: "pillPreview"
            anchors.centerIn: parent
            width: section.settings.vornBarWidth
            height: section.settings.vornBarHeight
            radius: height / 2
            color: Qt.rgba(0.07, 0.08, 0.1, 0.82)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.18)
            Row {
                anchors.centerIn: parent
                spacing: 3
                Repeater {
                    model: Math.max(3, Math.floor((section.settings.vornBarWidth - 40) / 9))
                    Rectangle {
                        required property int index
                        width: 3
                        height: Math.max(3, (section.settings.vornBarHeight - 18) * (0.35 + ((index * 7) % 5) / 8))
                        radius: 1.5
                        anchors.verticalCenter: parent.verticalCenter
                        color: VornTokens.semantic.accent
                    }
                }
            }
        }
    }
    Stepper {
        objectName: "pillWidth"
        title: qsTr("Width")
        value: section.settings.vornBarWidth
        minimum: section.minimumWidth
        maximum: section.maximumWidth
        step: 12
        onChangedTo: (value) => section.settings.setVornBarSize(value, section.settings.vornBarHeight)
    }
    VornPanelDivider {}
    Stepper {
        objectName: "pillHeight"
        title: qsTr("Height")
        value: section.settings.vornBarHeight
        minimum: section.minimumHeight
        maximum: section.maximumHeight
        step: 3
        onChangedTo: (value) => section.settings.setVornBarSize(section.settings.vornBarWidth, value)
    }
    VornPanelDivider {}
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 12
        Item { Layout.fillWidth: true }
        VornSecondaryButton {
            objectName: "resetPillSize"
            text: qsTr("Reset to standard size")
            enabled: section.settings.vornBarWidth !== section.maximumWidth
                     || section.settings.vornBarHeight !== section.maximumHeight
            onClicked: section.settings.resetVornBarSize()
        }
    }
}
