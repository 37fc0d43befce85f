import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design
import Pellumar.Settings

// One shortcut as a tile: title and description, the keys as keycaps ("Listening…" while new
// keys are captured), and Change (Cancel while capturing) and Default. The keys and Change run
// `capture`, Default runs `reset`; a disabled tile shows its keys but none of them reacts.
Rectangle {
    id: tile

    property string title: ""
    property string combo: ""
    property bool isCapturing: false
    property bool isEnabled: true
    property string resetLabel: ""
    property string description: ""
    property real keySize: 44
    property real headerHeight: -1
    property color hue: VornTokens.insights.blueBright
    // Shown at the trailing end of the header (the hold tile's switch).
    property alias accessory: accessorySlot.data
    // The keycap labels of `combo`, from the model's split.
    property var keys: [combo]

    signal capture()
    signal reset()

    objectName: "shortcutTile-" + title
    radius: 16
    color: VornTokens.insights.well
    border.width: isCapturing ? 1.5 : 1
    // Listening, the tile is outlined in the design system's accent, which stands out on the well
    // and the page in both appearances.
    border.color: isCapturing ? VornTokens.semantic.accent : VornTokens.insights.cardBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: tile.headerHeight >= 0 ? tile.headerHeight : implicitHeight
            Layout.alignment: Qt.AlignTop
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 3
                Text {
                    Layout.fillWidth: true
                    text: tile.title
                    font: VornTokens.typography.bodyStrong
                    color: VornTokens.semantic.textPrimary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    visible: tile.description.length > 0
                    text: tile.description
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item {
                id: accessorySlot
                Layout.alignment: Qt.AlignTop
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }

        T.AbstractButton {
            id: keysArea
            objectName: "shortcutKeys"
            Layout.fillWidth: true
            implicitHeight: tile.keySize + 3
            enabled: tile.isEnabled
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: tile.title + ": " + tile.combo
            Accessible.description: qsTr("Changes the keys")
            onClicked: tile.capture()

            Text {
                anchors.centerIn: parent
                height: tile.keySize
                verticalAlignment: Text.AlignVCenter
                text: "Listening…"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: VornTokens.readableInk(tile.hue, VornTokens.semantic.canvas)
                opacity: tile.isCapturing ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: VornTokens.controlDuration } }
            }
            Row {
                anchors.centerIn: parent
                spacing: tile.keySize * 0.19
                opacity: tile.isCapturing ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: VornTokens.controlDuration } }
                Repeater {
                    model: tile.keys
                    Item {
                        id: cap
                        readonly property bool single: modelData.length < 2
                        width: Math.max(tile.keySize, keyLabel.implicitWidth + (single ? 0 : tile.keySize * 0.6))
                        height: tile.keySize
                        // The keycap's shadow: black at 0.35, no blur, 3 down.
                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 3
                            anchors.bottomMargin: -3
                            radius: tile.keySize * 0.23
                            color: Qt.rgba(0, 0, 0, 0.35)
                        }
                        // The muted face is translucent: the tile's well lies under it, so that the
                        // shadow shows only below the key and not through its face.
                        Rectangle {
                            anchors.fill: parent
                            radius: tile.keySize * 0.23
                            color: tile.color
                        }
                        VornKeycap {
                            anchors.fill: parent
                            kind: "muted"
                            cornerRadius: tile.keySize * 0.23
                        }
                        Text {
                            id: keyLabel
                            anchors.centerIn: parent
                            text: modelData
                            font.pointSize: Math.max(1, tile.keySize * (cap.single ? 0.42 : 0.35))
                            font.weight: Font.DemiBold
                            color: VornTokens.semantic.textPrimary
                        }
                    }
                }
            }
            VornFocusRing { shown: keysArea.visualFocus; cornerRadius: 8 }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TileButton {
                objectName: "shortcutChange"
                Layout.fillWidth: true
                prominent: true
                hue: tile.hue
                enabled: tile.isEnabled
                text: tile.isCapturing ? qsTr("Cancel") : qsTr("Change")
                Accessible.name: (tile.isCapturing ? "Cancel changing " : "Change ") + tile.title
                onClicked: tile.capture()
            }
            TileButton {
                objectName: "shortcutDefault"
                Layout.fillWidth: true
                enabled: tile.isEnabled
                text: qsTr("Default")
                Accessible.name: tile.resetLabel
                onClicked: tile.reset()
            }
        }
    }
}
