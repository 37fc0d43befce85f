import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Each keycap kind at rest, pressed, focused and disabled (pressed while disabled too), and the
// press-style and icon buttons that sit on them.
Item {
    implicitWidth: 800
    implicitHeight: column.implicitHeight + 48

    component Cap: VornPressButton {
        id: cap
        property string kind: "muted"
        width: 116
        height: 34
        cornerRadius: 8
        contentItem: Item {
            VornKeycap {
                anchors.fill: parent
                kind: cap.kind
                isPressed: cap.down
                isEnabled: cap.enabled
                cornerRadius: 8
            }
            Text {
                anchors.centerIn: parent
                text: cap.text
                font: VornTokens.typography.button
                color: cap.kind === "muted" ? VornTokens.semantic.textPrimary : VornTokens.semantic.textOnAccent
            }
        }
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Column {
            spacing: 14

            Row {
                spacing: 14
                Item { width: 60; height: 1 }
                Repeater {
                    model: ["rest", "pressed", "focused", "disabled", "disabled, held"]
                    delegate: Text {
                        required property string modelData
                        width: 116
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font: VornTokens.typography.eyebrow
                        color: VornTokens.semantic.textTertiary
                    }
                }
            }

            Repeater {
                model: ["solid", "muted", "danger"]
                delegate: Row {
                    id: kindRow
                    required property string modelData
                    spacing: 14
                    Text {
                        width: 60
                        height: 34
                        verticalAlignment: Text.AlignVCenter
                        text: kindRow.modelData
                        font: VornTokens.typography.bodyStrong
                        color: VornTokens.semantic.textPrimary
                    }
                    Cap { kind: kindRow.modelData; text: "Continue" }
                    Cap { kind: kindRow.modelData; text: "Continue"; down: true }
                    Cap { kind: kindRow.modelData; text: "Continue"; objectName: "focus-" + kindRow.modelData }
                    Cap { kind: kindRow.modelData; text: "Continue"; enabled: false }
                    Cap { kind: kindRow.modelData; text: "Continue"; enabled: false; down: true }
                }
            }
        }

        GallerySection {
            title: "ICON BUTTONS: REST, PRESSED, DANGER PRESSED, FOCUSED, DISABLED"
            VornIconButton { systemImage: "doc.on.doc"; label: "Copy" }
            VornIconButton { systemImage: "doc.on.doc"; label: "Copy"; down: true }
            VornIconButton { systemImage: "trash"; label: "Remove"; isDanger: true; down: true }
            VornIconButton { systemImage: "trash"; label: "Remove"; isDanger: true; objectName: "focus-icon" }
            VornIconButton { systemImage: "doc.on.doc"; label: "Copy"; enabled: false }
        }

        GallerySection {
            title: "FOCUS RING ON A FIELD, RADIUS 8"
            Rectangle {
                width: 240
                height: 32
                radius: 8
                color: VornTokens.semantic.surfaceRaised
                border.width: 1
                border.color: VornTokens.semantic.borderStrong
                Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Search"; font: VornTokens.typography.body; color: VornTokens.semantic.textTertiary }
                VornFocusRing { shown: true; cornerRadius: 8 }
            }
        }
    }
}
