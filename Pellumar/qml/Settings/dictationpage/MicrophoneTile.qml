import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// One input device of the microphone grid (or the system default): name and detail, the
// device's glyph on a keycap, and the Use button; both buttons choose the tile.
Rectangle {
    id: tile

    required property var tileData
    property real glyphSize: 60
    property real nameHeight: 18
    // The chosen tile's outline, its glyph and its button's tint: deep blue on the light keycaps.
    property color hue: VornTokens.component.chosenGlyph

    signal choose()

    readonly property bool selected: tileData.selected
    readonly property bool usable: tileData.enabled && !selected

    objectName: "microphoneTile-" + (tileData.id.length > 0 ? tileData.id : "systemDefault")
    radius: 16
    color: VornTokens.insights.well
    border.width: selected ? 1.5 : 1
    border.color: selected ? hue : VornTokens.insights.cardBorder
    opacity: tileData.enabled || selected ? 1 : 0.55
    Behavior on border.color { ColorAnimation { duration: VornTokens.reduceMotion ? 0 : 280 } }
    Accessible.role: Accessible.Grouping
    Accessible.name: tileData.name
    Accessible.checked: selected

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                Layout.fillWidth: true
                Layout.preferredHeight: tile.nameHeight
                verticalAlignment: Text.AlignTop
                text: tile.tileData.name
                font: VornTokens.typography.bodyStrong
                color: VornTokens.semantic.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: tile.tileData.detail
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }

        VornPressButton {
            objectName: "microphoneGlyph"
            Layout.fillWidth: true
            implicitHeight: tile.glyphSize + 3
            enabled: tile.tileData.enabled
            Accessible.name: tile.tileData.name
            Accessible.description: tile.tileData.glyphHint
            onClicked: if (tile.usable) tile.choose()
            contentItem: Item {
                Item {
                    width: tile.glyphSize
                    height: tile.glyphSize
                    anchors.horizontalCenter: parent.horizontalCenter
                    // The keycap's hard shadow: black at 0.35, no blur, 3 down.
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 3
                        anchors.bottomMargin: -3
                        radius: tile.glyphSize * 0.23
                        color: Qt.rgba(0, 0, 0, 0.35)
                    }
                    // The muted face is translucent: under it lies the tile's own well, so that the
                    // shadow shows only below the key and not through its face.
                    Rectangle {
                        anchors.fill: parent
                        radius: tile.glyphSize * 0.23
                        color: tile.color
                    }
                    VornKeycap {
                        anchors.fill: parent
                        kind: "muted"
                        cornerRadius: tile.glyphSize * 0.23
                    }
                    VornSymbol {
                        anchors.centerIn: parent
                        symbol: tile.tileData.icon
                        size: tile.glyphSize * 0.42
                        color: tile.selected ? tile.hue : VornTokens.semantic.textPrimary
                    }
                }
            }
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            TileButton {
                objectName: "microphoneUse"
                Layout.fillWidth: true
                prominent: tile.selected
                fillsWidth: true
                hue: tile.hue
                enabled: tile.tileData.enabled
                text: tile.tileData.useTitle
                symbol: tile.tileData.useIcon
                Accessible.name: tile.tileData.useAccessibleName
                onClicked: if (tile.usable) tile.choose()
            }
        }
    }
}
