import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Overlay

// The floating pill's width and height, each on a slider within its range, with a live preview
// of the pill at that size and a reset to the standard size. The model (a PillSizeSection) rounds
// and stores every change at once; with Live transcript on the sizes cannot be set.
ColumnLayout {
    id: section

    required property QtObject model
    property bool onScreen: true

    Layout.fillWidth: true
    spacing: 0

    Binding { target: section.model; property: "onScreen"; value: section.onScreen && section.visible }
    Component.onDestruction: section.model.onScreen = false

    component SliderRow: RowLayout {
        id: row
        property string title
        property real value
        property real minimum
        property real maximum
        property string valueText
        property string accessibleValue
        property string sliderName
        signal moved(real value)
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        Layout.minimumHeight: 32
        spacing: 10
        enabled: section.model.adjustable
        opacity: enabled ? 1 : 0.55
        Text {
            Layout.preferredWidth: 64
            text: row.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
            Accessible.ignored: true
        }
        Text {
            text: qsTr("Hex")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textSecondary
            Accessible.ignored: true
        }
        VornSlider {
            objectName: row.sliderName
            Layout.fillWidth: true
            from: row.minimum
            to: row.maximum
            value: row.value
            tint: VornTokens.semantic.accent
            label: qsTr("Pill %1").arg(row.title)
            Accessible.description: row.accessibleValue
            onMoved: row.moved(value)
        }
        Text {
            text: qsTr("Full")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textSecondary
            Accessible.ignored: true
        }
        Text {
            Layout.preferredWidth: 48
            horizontalAlignment: Text.AlignRight
            text: row.valueText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: VornTokens.semantic.textSecondary
            Accessible.ignored: true
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                Text {
                    text: qsTr("Pill size")
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                }
                Text {
                    objectName: "pillSizeDescription"
                    Layout.fillWidth: true
                    text: section.model.description
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            VornPlainButton {
                objectName: "resetPillSize"
                Layout.alignment: Qt.AlignTop
                text: qsTr("Reset")
                accessibleName: qsTr("Reset pill size")
                opacity: section.model.canReset ? 1 : 0
                enabled: section.model.canReset
                onClicked: section.model.reset()
            }
        }
        Rectangle {
            objectName: "pillStage"
            Layout.fillWidth: true
            Layout.preferredHeight: 96
            radius: 10
            // Dimmed and disabled together: a pill that cannot be sized here is a control that is off.
            opacity: section.model.adjustable ? 1 : 0.55
            enabled: section.model.adjustable
            gradient: Gradient {
                orientation: VornTokens.gradient.hudPreview.endX !== VornTokens.gradient.hudPreview.startX
                             && VornTokens.gradient.hudPreview.endY === VornTokens.gradient.hudPreview.startY
                             ? Gradient.Horizontal : Gradient.Vertical
                GradientStop { position: 0; color: VornTokens.gradient.hudPreview.stops[0] }
                GradientStop {
                    position: 1
                    color: VornTokens.gradient.hudPreview.stops[VornTokens.gradient.hudPreview.stops.length - 1]
                }
            }
            Accessible.role: Accessible.Graphic
            Accessible.name: section.model.previewAccessibleName

            Rectangle {
                objectName: "pillPreview"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -2
                width: section.model.width
                height: section.model.height
                radius: height / 2
                color: matrix.face
                border.width: 0.5
                border.color: VornTokens.inDark.semantic.borderStrong
                Behavior on width { enabled: !VornTokens.reduceMotion; SpringAnimation { spring: 4; damping: 0.45 } }
                Behavior on height { enabled: !VornTokens.reduceMotion; SpringAnimation { spring: 4; damping: 0.45 } }
                VornDotMatrixView {
                    id: matrix
                    anchors.fill: parent
                    anchors.margins: 1
                    model: section.model.voice
                    mode: "voice"
                    columns: 0
                    rows: 0
                    pitch: 3.2
                    dotSize: 2.2
                    // The overlay's own dark look, whatever the window's appearance.
                    tint: VornTokens.inDark.semantic.textPrimary
                    glow: VornTokens.inDark.semantic.accent
                    alarmTint: VornTokens.inDark.semantic.danger
                    reduceMotion: VornTokens.reduceMotion
                    squareTop: false
                    active: true
                    designHeight: section.model.designHeight
                    onScreen: section.onScreen
                    // The made-up voice speaks twenty times a second; nothing changes between.
                    followsVoice: true
                }
            }
            Text {
                objectName: "pillSizeLabel"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 10
                anchors.bottomMargin: 7
                text: section.model.sizeText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: VornTokens.inDark.semantic.textSecondary
                Accessible.ignored: true
            }
        }
    }
    VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
    SliderRow {
        objectName: "pillWidth"
        sliderName: "pillWidthSlider"
        title: qsTr("Width")
        value: section.model.width
        minimum: section.model.minimumWidth
        maximum: section.model.maximumWidth
        valueText: section.model.widthText
        accessibleValue: section.model.widthAccessibleValue
        onMoved: (value) => section.model.setWidth(value)
    }
    VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
    SliderRow {
        objectName: "pillHeight"
        sliderName: "pillHeightSlider"
        title: qsTr("Height")
        value: section.model.height
        minimum: section.model.minimumHeight
        maximum: section.model.maximumHeight
        valueText: section.model.heightText
        accessibleValue: section.model.heightAccessibleValue
        onMoved: (value) => section.model.setHeight(value)
    }
}
