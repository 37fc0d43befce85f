import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The installed applications to make a rule for, over the window: each with its icon and name
// and a check box; "Add" adds the checked ones. Escape or a click outside cancels.
Popup {
    id: sheet

    required property QtObject page

    objectName: "applicationPicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    height: Math.min(520, parent ? parent.height - 80 : 520)
    modal: true
    focus: true
    padding: 0
    // The model says when the picker is open; closing it by any means cancels.
    function follow() {
        if (page.pickerOpen && !visible) open();
        else if (!page.pickerOpen && visible) close();
    }
    Component.onCompleted: follow()
    Connections {
        target: sheet.page
        function onPickerChanged() { sheet.follow() }
    }
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    onClosed: page.cancelPicker()

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: ColumnLayout {
        spacing: 0
        Text {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 12
            text: qsTr("Add apps")
            font: VornTokens.typography.sectionTitle
            color: VornTokens.semantic.textPrimary
            Accessible.role: Accessible.Heading
        }
        ListView {
            id: list
            objectName: "applicationList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: sheet.page.pickerApplications
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: VornPressButton {
                id: choice
                required property var modelData
                objectName: "pick-" + modelData.id
                width: list.width
                height: 40
                text: modelData.name
                Accessible.role: Accessible.CheckBox
                Accessible.checked: modelData.chosen
                onClicked: sheet.page.togglePicked(modelData.id)
                contentItem: RowLayout {
                    spacing: 10
                    anchors.fill: parent
                    anchors.leftMargin: 20
                    anchors.rightMargin: 20
                    VornCheckBox {
                        checked: choice.modelData.chosen
                        focusPolicy: Qt.NoFocus
                        onToggled: sheet.page.togglePicked(choice.modelData.id)
                    }
                    Item {
                        Layout.preferredWidth: 24
                        Layout.preferredHeight: 24
                        VornApplicationIcon {
                            id: appIcon
                            anchors.fill: parent
                            source: choice.modelData.iconSource
                            iconName: choice.modelData.iconName
                        }
                        // An application without an icon the theme knows gets a plain tile.
                        Rectangle {
                            visible: !appIcon.ready
                            anchors.fill: parent
                            radius: 6
                            color: VornTokens.flat.groupFill
                            border.width: 1
                            border.color: VornTokens.flat.groupBorder
                            VornSymbol {
                                anchors.centerIn: parent
                                symbol: "square.grid.2x2"
                                size: 12
                                color: VornTokens.semantic.textTertiary
                            }
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: choice.modelData.name
                        elide: Text.ElideRight
                        font: VornTokens.typography.body
                        color: VornTokens.semantic.textPrimary
                    }
                }
            }
        }
        Text {
            visible: list.count === 0
            Layout.fillWidth: true
            Layout.margins: 20
            text: qsTr("No installed apps were found.")
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textTertiary
        }
        VornPanelDivider { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 10
            Item { Layout.fillWidth: true }
            VornSecondaryButton {
                objectName: "pickerCancel"
                text: qsTr("Cancel")
                onClicked: sheet.close()
            }
            VornPrimaryButton {
                objectName: "pickerAdd"
                text: qsTr("Add")
                enabled: sheet.page.pickedCount > 0
                onClicked: sheet.page.addPicked()
            }
        }
    }
}
