import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The share sheet over the Insights page: the card's preview, its theme and chart, and Copy and
// Save PNG with the line that tells how the last one went. Shown while the page's flag is set;
// closing it by any means clears the flag. The sheet model decides, this only draws.
Popup {
    id: sheet

    // The Insights page's model (its flag) and the sheet's own model.
    required property QtObject page
    required property QtObject share

    readonly property real previewWidth: 700

    objectName: "shareSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: previewWidth + 44
    modal: true
    focus: true
    padding: 22
    function follow() {
        if (page.showsShareCard && !visible) open();
        else if (!page.showsShareCard && visible) close();
    }
    Component.onCompleted: follow()
    Connections {
        target: sheet.page
        function onSheetsChanged() { sheet.follow() }
    }
    closePolicy: Popup.CloseOnEscape
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.4) }
    onClosed: page.showsShareCard = false

    background: Rectangle {
        radius: 14
        color: VornTokens.semantic.canvas
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }

    component ControlLabel: Text {
        font: VornTokens.typography.captionStrong
        color: VornTokens.semantic.textSecondary
    }

    contentItem: ColumnLayout {
        spacing: 16
        focus: true
        // Return saves, as the default button does.
        Keys.onReturnPressed: sheet.share.savePNG()
        Keys.onEnterPressed: sheet.share.savePNG()

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 3
                Text {
                    objectName: "shareSheetTitle"
                    text: qsTr("Share highlights")
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                    Accessible.role: Accessible.Heading
                }
                Text {
                    Layout.fillWidth: true
                    text: sheet.share.subtitle
                    elide: Text.ElideRight
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
            }
            VornSecondaryButton {
                objectName: "shareDoneButton"
                Layout.alignment: Qt.AlignTop
                text: qsTr("Done")
                faceHeight: 32
                onClicked: sheet.close()
            }
        }

        Item {
            objectName: "sharePreview"
            Layout.preferredWidth: sheet.previewWidth
            Layout.preferredHeight: sheet.previewWidth / 1200 * 630
            // The placeholder until the first picture is drawn; a new choice dims the last one
            // until its own picture replaces it.
            Rectangle {
                objectName: "sharePreviewPlaceholder"
                anchors.fill: parent
                radius: 10
                color: VornTokens.semantic.surfaceRaised
            }
            ShareCardPreview {
                anchors.fill: parent
                opacity: sheet.share.isDrawingPreview ? 0.5 : 1
                image: sheet.share.preview
                radius: 10
                Accessible.role: Accessible.Graphic
                Accessible.name: sheet.share.previewDescription
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: VornTokens.semantic.borderStrong
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 26
            Row {
                spacing: 8
                ControlLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Theme")
                }
                Repeater {
                    model: sheet.share.themes
                    VornPressButton {
                        id: themeButton
                        required property var modelData
                        readonly property bool selected: sheet.share.theme === modelData.id
                        objectName: "shareTheme-" + modelData.id
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.title
                        leftPadding: 6
                        rightPadding: 10
                        topPadding: 5
                        bottomPadding: 5
                        Accessible.checkable: true
                        Accessible.checked: selected
                        onClicked: sheet.share.chooseTheme(modelData.id)
                        background: Rectangle {
                            radius: 8
                            color: themeButton.selected ? Qt.rgba(VornTokens.semantic.accent.r, VornTokens.semantic.accent.g, VornTokens.semantic.accent.b, 0.14) : VornTokens.semantic.surface
                            border.width: themeButton.selected ? 1.5 : 1
                            border.color: themeButton.selected ? VornTokens.semantic.accent : VornTokens.semantic.borderStrong
                        }
                        contentItem: Row {
                            spacing: 7
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 18
                                height: 18
                                radius: 5
                                color: themeButton.modelData.background
                                border.width: 1
                                border.color: themeButton.modelData.swatchBorder
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: themeButton.modelData.title
                                font.pixelSize: 13
                                font.weight: Font.Medium
                                color: VornTokens.semantic.textPrimary
                            }
                        }
                    }
                }
            }
            Row {
                spacing: 8
                ControlLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Chart")
                }
                VornTabStrip {
                    objectName: "shareChart"
                    anchors.verticalCenter: parent.verticalCenter
                    items: sheet.share.chartStyles
                    selection: sheet.share.chartStyle
                    Accessible.name: qsTr("Chart")
                    onSelectionChanged: if (selection !== sheet.share.chartStyle) sheet.share.chooseChartStyle(selection)
                }
            }
            Item { Layout.fillWidth: true }
            Text {
                text: "2400 × 1260 PNG"
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: VornTokens.semantic.border
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            VornSymbol {
                symbol: "lock.shield"
                size: 13
                color: VornTokens.semantic.textSecondary
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Shows app names and totals — never transcripts.")
                elide: Text.ElideRight
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
            VornSecondaryButton {
                objectName: "shareCopyButton"
                text: qsTr("Copy")
                faceHeight: 32
                enabled: !sheet.share.isBusy
                onClicked: sheet.share.copyImage()
            }
            VornPrimaryButton {
                objectName: "shareSaveButton"
                text: qsTr("Save PNG")
                faceHeight: 32
                enabled: !sheet.share.isBusy
                onClicked: sheet.share.savePNG()
            }
        }

        Text {
            objectName: "shareMessage"
            Layout.fillWidth: true
            visible: text !== ""
            text: sheet.share.errorMessage !== "" ? sheet.share.errorMessage : sheet.share.savedMessage
            wrapMode: Text.Wrap
            font: VornTokens.typography.captionStrong
            color: sheet.share.errorMessage !== "" ? VornTokens.semantic.danger : VornTokens.semantic.success
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
