import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The "Command-line tool" section at the foot of the Transcribe page: the status row with its
// badge and buttons, an example command to copy, and the banners of the last operation. It reads
// the status again each time it comes on screen. Shows nothing without a model.
VornPanel {
    id: section

    property QtObject model: null

    objectName: "commandLineToolSection"
    visible: model !== null
    padding: 0

    Component.onCompleted: if (model && visible) model.refresh()
    onVisibleChanged: if (model && visible) model.refresh()
    onModelChanged: if (model && visible) model.refresh()

    VornRow {
        objectName: "commandLineToolRow"
        title: section.model ? section.model.title : ""
        subtitle: section.model ? section.model.subtitle : ""
        showsSubtitle: false

        RowLayout {
            objectName: "commandLineToolControls"
            spacing: 8
            enabled: !!(section.model && !section.model.isWorking)

            VornSymbol {
                objectName: "commandLineToolSpinner"
                Layout.alignment: Qt.AlignVCenter
                visible: !!(section.model && section.model.isWorking)
                symbol: "progress.spinner"
                size: 14
                color: VornTokens.semantic.textSecondary
                RotationAnimation on rotation {
                    running: !!(section.model && section.model.isWorking)
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
            LayoutRepeater {
                model: section.model ? section.model.controls : []
                RowLayout {
                    id: control
                    required property var modelData
                    spacing: 0
                    VornBadge {
                        visible: control.modelData.kind === "badge"
                        text: control.modelData.text
                        kind: control.modelData.badgeKind || "neutral"
                        showsDot: control.modelData.showsDot === true
                    }
                    VornPrimaryButton {
                        objectName: "commandLineToolAction"
                        visible: control.modelData.kind === "button" && control.modelData.style === "primary"
                        text: control.modelData.text
                        onClicked: section.model.trigger(control.modelData.action)
                    }
                    VornSecondaryButton {
                        objectName: "commandLineToolAction"
                        visible: control.modelData.kind === "button" && control.modelData.style === "secondary"
                        text: control.modelData.text
                        onClicked: section.model.trigger(control.modelData.action)
                    }
                }
            }
        }
    }

    VornPanelDivider {}

    // A column, not a layout: the caption and the banners wrap to the panel's width, and a layout
    // within the panel's, built a little each frame, can keep the height it measured at an
    // earlier width for good.
    Column {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 12

        CommandLineToolCodeLine {
            objectName: "exampleLine"
            model: section.model
            line: section.model ? section.model.exampleLine : ""
            label: section.model ? section.model.exampleLabel : ""
            width: parent.width
            height: Math.ceil(implicitHeight)
        }
        Text {
            width: parent.width
            // Whole pixels, as a layout gives it.
            height: Math.ceil(implicitHeight)
            text: section.model ? section.model.caption : ""
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
        VornBanner {
            objectName: "pathHintBanner"
            visible: !!(section.model && section.model.showsPathHint)
            width: parent.width
            height: Math.ceil(implicitHeight)
            kind: "info"
            icon: "info.circle"
            text: section.model ? section.model.pathHint : ""
        }
        CommandLineToolCodeLine {
            objectName: "pathLine"
            model: section.model
            visible: !!(section.model && section.model.showsPathHint)
            line: section.model ? section.model.pathLine : ""
            label: section.model ? section.model.pathLineLabel : ""
            width: parent.width
            height: Math.ceil(implicitHeight)
        }
        VornBanner {
            objectName: "noteBanner"
            visible: !!(section.model && section.model.noteText.length > 0)
            width: parent.width
            height: Math.ceil(implicitHeight)
            kind: "info"
            icon: "info.circle"
            text: section.model ? section.model.noteText : ""
        }
        VornBanner {
            objectName: "errorBanner"
            visible: !!(section.model && section.model.errorText.length > 0)
            width: parent.width
            height: Math.ceil(implicitHeight)
            kind: "warn"
            icon: "exclamationmark.triangle"
            text: section.model ? section.model.errorText : ""
        }
        VornSecondaryButton {
            id: userInstallButton
            objectName: "userInstallButton"
            // Whole pixels, as a layout gives it: the label is centred on the button's width.
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            visible: !!(section.model && section.model.offersUserInstall)
            enabled: !!(section.model && !section.model.isWorking)
            text: section.model ? section.model.userInstallTitle : ""
            VornToolTip.text: section.model ? section.model.userInstallHelp : ""
            VornToolTip.visible: userInstallButton.hovered
            VornToolTip.delay: 600
            onClicked: section.model.trigger("installForUser")
        }
    }
}
