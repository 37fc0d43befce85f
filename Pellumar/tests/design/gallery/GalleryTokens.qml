import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Every colour token as drawn here, with its name and value; the heat and rank lists; the gradients.
Item {
    implicitWidth: 1080
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 20

        Text {
            text: "Colour tokens"
            font: VornTokens.typography.pageTitle
            color: VornTokens.semantic.textPrimary
        }

        GridLayout {
            columns: 4
            columnSpacing: 16
            rowSpacing: 6
            Repeater {
                model: VornTokens.colorTokenNames
                delegate: RowLayout {
                    required property string modelData
                    spacing: 8
                    Layout.preferredWidth: 246
                    Rectangle {
                        width: 26
                        height: 26
                        radius: 6
                        color: VornTokens.color(modelData)
                        border.width: 1
                        border.color: VornTokens.semantic.borderStrong
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: modelData
                            elide: Text.ElideRight
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textPrimary
                        }
                        Text {
                            text: String(VornTokens.color(modelData)).toUpperCase()
                            font: VornTokens.typography.mono
                            color: VornTokens.semantic.textTertiary
                        }
                    }
                }
            }
        }

        GallerySection {
            title: "HEAT, LEVELS 0 TO 4"
            Repeater {
                model: 5
                delegate: Rectangle {
                    required property int index
                    width: 26
                    height: 26
                    radius: 4
                    color: VornTokens.heat[index]
                    Text {
                        anchors.centerIn: parent
                        text: parent.index
                        font: VornTokens.typography.badge
                        color: VornTokens.heatLabels[parent.index]
                    }
                }
            }
        }

        GallerySection {
            title: "RANK, ROWS 0 TO 11"
            Repeater {
                model: 12
                delegate: Rectangle {
                    required property int index
                    width: 26
                    height: 26
                    radius: 13
                    color: VornTokens.rank[index % VornTokens.rank.length]
                    Text {
                        anchors.centerIn: parent
                        text: parent.index
                        font: VornTokens.typography.badge
                        color: "white"
                    }
                }
            }
        }

        GallerySection {
            title: "GRADIENTS: INDIGO, HUD PREVIEW"
            VornGradientTile { size: 60; systemImage: "waveform"; gradient: VornTokens.gradient.indigo }
            VornGradientTile { size: 60; systemImage: "waveform"; gradient: VornTokens.gradient.hudPreview }
        }
    }
}
