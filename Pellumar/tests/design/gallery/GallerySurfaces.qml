import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Surfaces over a busy backdrop (so translucency shows), tiles, chips and page icons.
Item {
    implicitWidth: 760
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 20

        GallerySection {
            title: "WINDOW GLASS, TITLE BAR, MATERIAL SURFACE, GLASS SURFACES"
            Item {
                width: 712
                height: 150
                // Stripes behind the surfaces show what a translucent one lets through.
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: 24
                        delegate: Rectangle {
                            required property int index
                            width: 712 / 24
                            height: 150
                            color: index % 2 ? VornTokens.insights.amber : VornTokens.insights.violet
                        }
                    }
                }
                Item {
                    x: 12; y: 12; width: 160; height: 126
                    clip: true
                    VornWindowGlass {}
                    VornTitleBar { width: parent.width; height: 28 }
                    Text { x: 8; y: 36; text: "window glass"; font: VornTokens.typography.caption; color: VornTokens.semantic.textPrimary }
                }
                VornMaterialSurface {
                    x: 184; y: 12; width: 160; height: 126
                    tint: Qt.rgba(VornTokens.semantic.surface.r, VornTokens.semantic.surface.g, VornTokens.semantic.surface.b, 0.82)
                    fallback: VornTokens.semantic.surface
                    Text { x: 8; y: 8; text: "material surface"; font: VornTokens.typography.caption; color: VornTokens.semantic.textPrimary }
                }
                VornGlassSurface {
                    x: 356; y: 12; width: 160; height: 56
                    cornerRadius: 12
                    Text { x: 10; y: 8; text: "glass, no tint"; font: VornTokens.typography.caption; color: VornTokens.semantic.textPrimary }
                }
                VornGlassSurface {
                    x: 356; y: 82; width: 160; height: 56
                    cornerRadius: 12
                    tint: VornTokens.semantic.accentFill
                    Text { x: 10; y: 8; text: "glass, accent tint"; font: VornTokens.typography.caption; color: VornTokens.semantic.textPrimary }
                }
                VornGlassSurface {
                    x: 528; y: 12; width: 172; height: 32
                    cornerRadius: 999
                    interactive: true
                    Text { anchors.centerIn: parent; text: "radius 999: a capsule"; font: VornTokens.typography.caption; color: VornTokens.semantic.textPrimary }
                }
            }
        }

        GallerySection {
            title: "GRADIENT TILES 30 AND 18, ICON CHIPS 20 AND 48"
            VornGradientTile { size: 30; systemImage: "mic" }
            VornGradientTile { size: 18; systemImage: "mic" }
            VornIconChip { size: 20; systemImage: "doc.on.doc"; tint: VornTokens.semantic.accent }
            VornIconChip { size: 48; systemImage: "chart.bar"; tint: VornTokens.insights.green }
        }

        GallerySection {
            title: "PAGE ICONS AT 36: ARTWORK 1×, ONLY 2×, NOT SQUARE, DAMAGED, NONE"
            Repeater {
                model: [["general", "gearshape"], ["dictation", "mic"], ["keyboard", "keyboard"],
                        ["models", "chart.bar"], ["history", "clock"], ["input-device", "mic"], ["inputDevice", "questionmark.circle"]]
                delegate: ColumnLayout {
                    required property var modelData
                    spacing: 4
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        width: 38; height: 38
                        color: "transparent"
                        border.width: 1
                        border.color: VornTokens.semantic.border
                        VornSidebarIcon {
                            anchors.centerIn: parent
                            icon: modelData[0]
                            fallbackSymbol: modelData[1]
                            size: 36
                        }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: modelData[0]
                        font: VornTokens.typography.badge
                        color: VornTokens.semantic.textSecondary
                    }
                }
            }
        }
    }
}
