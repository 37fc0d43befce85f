import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The choice of the overlay's look while a dictation runs: two cards side by side, each with a
// still picture of the overlay listening over a dark desktop. The pictures are designed 284 wide
// and scaled to the card.
RowLayout {
    id: picker

    required property QtObject settings
    property real previewHeight: 132

    spacing: 12

    LayoutRepeater {
        model: picker.settings.recordingHUDStyleChoices
        VornPressButton {
            id: card
            required property var modelData
            readonly property bool selected: picker.settings.recordingHUDStyle === modelData.name
            readonly property bool hangsFromTop: modelData.name === "notch"
            readonly property real figureScale: width / 284
            readonly property bool live: picker.settings.livePreviewEnabled

            objectName: "hudStyle-" + modelData.name
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignVCenter
            cornerRadius: 8
            text: modelData.displayName
            Accessible.checkable: true
            Accessible.checked: selected
            onClicked: picker.settings.chooseRecordingHUDStyle(modelData.name)

            contentItem: Rectangle {
                implicitHeight: picker.previewHeight + textBlock.implicitHeight
                radius: 8
                color: VornTokens.insights.well
                clip: true

                Item {
                    id: preview
                    width: parent.width
                    height: picker.previewHeight
                    // The card's clip is square: the desktop takes the card's top corners itself,
                    // and its lower corners reach below this clip, where the text block begins.
                    clip: true

                    Rectangle {
                        id: desktop
                        readonly property bool across: VornTokens.gradient.hudPreview.endX !== VornTokens.gradient.hudPreview.startX
                                                       && VornTokens.gradient.hudPreview.endY === VornTokens.gradient.hudPreview.startY
                        width: parent.width
                        height: parent.height + radius
                        radius: 8
                        gradient: Gradient {
                            orientation: desktop.across ? Gradient.Horizontal : Gradient.Vertical
                            GradientStop { position: 0; color: VornTokens.gradient.hudPreview.stops[0] }
                            // The last colour at the foot of what shows, as before.
                            GradientStop {
                                position: desktop.across ? 1 : picker.previewHeight / (picker.previewHeight + 8)
                                color: VornTokens.gradient.hudPreview.stops[VornTokens.gradient.hudPreview.stops.length - 1]
                            }
                        }
                    }

                    // The island hanging from the top edge.
                    Item {
                        visible: card.hangsFromTop
                        width: (card.live ? 200 : 168)
                        height: 56
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 0
                        transformOrigin: Item.Top
                        scale: card.figureScale
                        Behavior on width { NumberAnimation { duration: VornTokens.reduceMotion ? 0 : 350; easing.type: Easing.OutCubic } }
                        Rectangle { anchors.fill: parent; anchors.bottomMargin: 18; color: "black" }
                        Rectangle { anchors.fill: parent; radius: 18; color: "black" }
                        HUDListeningRow {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            anchors.bottomMargin: 6
                            live: card.live
                        }
                    }
                    // The glass pill.
                    Item {
                        visible: !card.hangsFromTop
                        width: card.live ? 240 : 200
                        height: 44
                        anchors.centerIn: parent
                        scale: card.figureScale
                        Behavior on width { NumberAnimation { duration: VornTokens.reduceMotion ? 0 : 350; easing.type: Easing.OutCubic } }
                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 2
                            anchors.bottomMargin: -2
                            radius: height / 2
                            color: Qt.rgba(0, 0, 0, 0.2)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            // The overlay's own dark glass, whatever the window's appearance.
                            color: VornTokens.inDark.flat.buttonFill
                            border.width: 0.8
                            border.color: VornTokens.inDark.semantic.borderStrong
                        }
                        HUDListeningRow {
                            anchors.fill: parent
                            anchors.margins: 8
                            live: card.live
                        }
                    }
                }
                ColumnLayout {
                    id: textBlock
                    anchors.top: preview.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 6
                    Item { Layout.preferredHeight: 8 }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        text: card.modelData.displayName
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                        elide: Text.ElideRight
                    }
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        text: card.modelData.detail
                        font: VornTokens.typography.caption
                        color: card.selected ? VornTokens.semantic.accent : VornTokens.semantic.textSecondary
                        elide: Text.ElideRight
                        Behavior on color { ColorAnimation { duration: VornTokens.reduceMotion ? 0 : 280 } }
                    }
                    Item { Layout.preferredHeight: 8 }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.width: card.selected ? 2 : 1
                    border.color: card.selected ? VornTokens.semantic.accentFill : VornTokens.insights.cardBorder
                    Behavior on border.color { ColorAnimation { duration: VornTokens.reduceMotion ? 0 : 280 } }
                }
            }
        }
    }
}
