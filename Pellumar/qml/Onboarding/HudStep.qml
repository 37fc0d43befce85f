import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The recording-overlay step: the two looks, then (for the floating panel) where it sits and how
// large the pill is, and, folded away, whether the bar stays on screen between dictations. Every
// choice is stored the moment it is made.
ColumnLayout {
    id: step

    required property QtObject model
    required property QtObject settings
    property bool moreOptionsOpen: false

    spacing: 20

    OnboardingHeading {
        icon: "rectangle.topthird.inset.filled"
        artwork: "general"
        title: qsTr("Choose your listening indicator.")
        detail: qsTr("Preview how Pellumar looks while you dictate. You can change this later.")
    }
    RecordingHUDPicker {
        settings: step.settings
        previewHeight: 180
    }
    VornPanel {
        objectName: "positionAndSize"
        visible: step.settings.recordingHUDStyle === "floatingPanel"
        Layout.fillWidth: true
        padding: 0
        VornRow {
            Layout.fillWidth: true
            title: qsTr("Position")
            subtitle: qsTr("Where the panel sits on your screen.")
            showsSubtitle: false
            VornMenuPicker {
                objectName: "hudPosition"
                label: qsTr("Position")
                options: step.model.hudPositions.map(option => option.value)
                title: function(value) {
                    const found = step.model.hudPositions.find(option => option.value === value);
                    return found ? found.title : String(value);
                }
                selection: step.settings.recordingHUDPosition
                minWidth: 140
                flat: true
                onSelectionChanged: if (selection !== step.settings.recordingHUDPosition) step.model.chooseHUDPosition(selection)
            }
        }
        VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
        PillSizeSection { model: step.model.pillSize }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        VornPressButton {
            objectName: "moreOptions"
            text: qsTr("More options")
            Accessible.role: Accessible.ButtonDropDown
            implicitWidth: disclosure.implicitWidth + 8
            implicitHeight: disclosure.implicitHeight + 8
            onClicked: step.moreOptionsOpen = !step.moreOptionsOpen
            contentItem: RowLayout {
                id: disclosure
                spacing: 6
                VornSymbol {
                    symbol: step.moreOptionsOpen ? "chevron.down" : "chevron.right"
                    size: 10
                    color: VornTokens.semantic.textSecondary
                }
                Text {
                    text: qsTr("More options")
                    font: VornTokens.typography.bodyStrong
                    color: VornTokens.semantic.textPrimary
                }
            }
        }
        VornPanel {
            objectName: "moreOptionsPanel"
            visible: step.moreOptionsOpen
            Layout.fillWidth: true
            padding: 0
            VornRow {
                Layout.fillWidth: true
                title: qsTr("Show Pellumar at all times")
                subtitle: qsTr("Keep the HUD on screen between dictations. When off, it appears only while you dictate.")
                showsSubtitle: false
                VornSwitch {
                    objectName: "showsAtAllTimes"
                    label: qsTr("Show Pellumar at all times")
                    checked: step.settings.showsPellumarAtAllTimes
                    onToggled: step.settings.setShowsPellumarAtAllTimes(checked)
                }
            }
        }
    }
}
