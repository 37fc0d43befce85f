import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Flat sections, cards, rows and panels as a settings page builds them.
Item {
    implicitWidth: 760
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 20

        FlatSection {
            title: "Recording"
            info: "How Pellumar listens while you dictate."
            FlatRow {
                title: "Play sounds"
                detail: "A short cue when recording starts and stops."
                VornSwitch { label: "Play sounds"; checked: true }
            }
            FlatDivider {}
            FlatRow {
                title: "A title long enough to need a second line before the control at the trailing end, and then it is cut"
                badge: "100% new"
                FlatButton { text: "Choose…" }
            }
            FlatDivider {}
            FlatRow {
                title: "Disabled switch"
                VornSwitch { label: "Disabled switch"; enabled: false }
            }
        }

        FlatCard {
            title: "Card with a subtitle"
            subtitle: "The subtitle sits 4 below the header, in caption type."
            padding: 12
            trailing: [ FlatButton { text: "Reset" } ]
            Text { text: "Content inset by 12"; font: VornTokens.typography.body; color: VornTokens.semantic.textPrimary }
        }

        FlatCard {
            title: "Card with its subtitle behind the information button"
            subtitle: "Shown in the popover instead."
            showsSubtitle: false
            padding: 0
            VornRow { title: "Compact row"; compact: true; VornSwitch { label: "Compact row" } }
        }

        VornPanel {
            padding: 0
            VornRow {
                title: "Regular row"
                subtitle: "An explanation under the title, wrapping as it needs to."
                VornMenuPicker {
                    label: "Language"
                    options: ["English", "Deutsch", "Français"]
                    selection: "English"
                    minWidth: 140
                }
            }
            VornPanelDivider {}
            VornRow {
                title: "Row whose explanation is behind the information button"
                subtitle: "Hidden explanation."
                showsSubtitle: false
                VornSwitch { label: "Row"; checked: true }
            }
            VornPanelDivider {}
            VornRow {
                title: "A wide trailing control leaves the text column at least 80"
                VornSegmentFiller {}
            }
        }

        // A group whose rows paint a fill edge to edge: clipped to the rounded outline, and not.
        RowLayout {
            spacing: 12
            Repeater {
                model: [true, false]
                FlatGroup {
                    id: demoGroup
                    required property bool modelData
                    objectName: modelData ? "clippedGroup" : "unclippedGroup"
                    clipsContent: modelData
                    Layout.preferredWidth: 220
                    Repeater {
                        model: 2
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 36
                            color: VornTokens.semantic.accentMuted
                            Text {
                                anchors.centerIn: parent
                                text: demoGroup.clipsContent ? "Clipped" : "Not clipped"
                                font: VornTokens.typography.body
                                color: VornTokens.semantic.textPrimary
                            }
                        }
                    }
                }
            }
            Item {
                objectName: "cardBackground"
                Layout.preferredWidth: 220
                implicitHeight: 72
                FlatCardBackground {}
                Text {
                    anchors.centerIn: parent
                    text: "Card background"
                    font: VornTokens.typography.body
                    color: VornTokens.semantic.textPrimary
                }
            }
        }

        RowLayout {
            spacing: 12
            VornInsetRow { Layout.preferredWidth: 220; Text { text: "Inset row"; font: VornTokens.typography.body; color: VornTokens.semantic.textPrimary } }
            VornInsetRow { Layout.preferredWidth: 220; tinted: true; Text { text: "Tinted inset row"; font: VornTokens.typography.body; color: VornTokens.semantic.textPrimary } }
        }
    }

    component VornSegmentFiller: Rectangle {
        width: 560
        height: 28
        radius: 8
        color: VornTokens.flat.buttonFill
        Text { anchors.centerIn: parent; text: "a 560-wide control"; font: VornTokens.typography.caption; color: VornTokens.semantic.textSecondary }
    }
}
