import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The two looks of the recording overlay side by side, each a card with a small picture of the
// screen: hanging from the top edge, or the floating glass pill. The chosen one is outlined; a
// press stores the choice at once through the settings model.
RowLayout {
    id: picker

    required property QtObject settings
    property real previewHeight: 180
    // {value, title, detail} of each style, top of screen first, as the screen's model names them.
    required property var styles
    signal chosen(string style)

    Layout.fillWidth: true
    spacing: 12

    Repeater {
        model: picker.styles
        VornPressButton {
            id: option
            required property var modelData
            readonly property bool selected: picker.settings.recordingHUDStyle === modelData.value
            objectName: "hudStyle-" + modelData.value
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            cornerRadius: 14
            text: modelData.title
            Accessible.checkable: true
            Accessible.checked: selected
            onClicked: picker.chosen(modelData.value)
            contentItem: Rectangle {
                implicitHeight: face.implicitHeight + 24
                radius: 14
                color: VornTokens.insights.card
                border.width: option.selected ? 2 : 1
                border.color: option.selected ? VornTokens.semantic.accent : VornTokens.semantic.borderStrong
                ColumnLayout {
                    id: face
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    // The screen, with the overlay where this style puts it.
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: picker.previewHeight
                        radius: 10
                        color: VornTokens.semantic.surfaceRaised
                        border.width: 1
                        border.color: VornTokens.semantic.border
                        clip: true
                        Rectangle {
                            visible: option.modelData.value === "notch"
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: -10
                            width: parent.width * 0.42
                            height: 40
                            radius: 12
                            color: "#111318"
                            Row {
                                anchors.horizontalCenter: parent.horizontalCenter
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 9
                                spacing: 3
                                Repeater {
                                    model: 9
                                    Rectangle {
                                        required property int index
                                        width: 3
                                        height: 4 + (index % 4) * 3
                                        radius: 1.5
                                        anchors.bottom: parent.bottom
                                        color: VornTokens.semantic.accent
                                    }
                                }
                            }
                        }
                        Rectangle {
                            visible: option.modelData.value === "floatingPanel"
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 18
                            width: parent.width * 0.46
                            height: 30
                            radius: 15
                            color: Qt.rgba(0.07, 0.08, 0.1, 0.82)
                            border.width: 1
                            border.color: Qt.rgba(1, 1, 1, 0.18)
                            Row {
                                anchors.centerIn: parent
                                spacing: 3
                                Repeater {
                                    model: 11
                                    Rectangle {
                                        required property int index
                                        width: 3
                                        height: 4 + ((index * 7) % 5) * 3
                                        radius: 1.5
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: VornTokens.semantic.accent
                                    }
                                }
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                text: option.modelData.title
                                font: VornTokens.typography.bodyStrong
                                color: VornTokens.semantic.textPrimary
                            }
                            Text {
                                Layout.fillWidth: true
                                text: option.modelData.detail
                                wrapMode: Text.WordWrap
                                font: VornTokens.typography.caption
                                color: VornTokens.semantic.textSecondary
                            }
                        }
                        VornSymbol {
                            visible: option.selected
                            Layout.alignment: Qt.AlignTop
                            symbol: "checkmark.circle.fill"
                            size: 16
                            color: VornTokens.semantic.accent
                        }
                    }
                }
            }
        }
    }
}
