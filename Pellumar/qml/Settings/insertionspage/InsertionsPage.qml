import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Insertions page: how finished dictation reaches the app the user was in. Pasting, the
// per-application methods and the review step; every change is stored at once.
Item {
    id: insertionsPage

    required property var section
    // The page's model; without one the page shows only its frame.
    property QtObject page: null
    readonly property color hue: VornTokens.insights.green

    objectName: "sectionPage-Insertions"

    VornScreen {
        icon: insertionsPage.section.drawnSymbol
        title: insertionsPage.section.name
        subtitle: qsTr("How finished dictation reaches the app you were in.")
        pageIcon: insertionsPage.section.pageIcon
        hue: insertionsPage.hue

        Loader {
            Layout.fillWidth: true
            active: insertionsPage.page !== null
            sourceComponent: ColumnLayout {
                id: cards
                readonly property QtObject page: insertionsPage.page
                spacing: 16
                Component.onCompleted: page.reload()

                FlatCard {
                    objectName: "pastingCard"
                    title: qsTr("Pasting")
                    subtitle: qsTr("Pasting requires Accessibility permission; Copy only does not.")
                    showsSubtitle: false
                    padding: 0
                    VornRow {
                        objectName: "restoreClipboardRow"
                        title: qsTr("Restore clipboard")
                        subtitle: qsTr("Put your previous clipboard back after pasting.")
                        showsSubtitle: false
                        // Inactive while Copy only is on, dimmed as such; the line below says why.
                        enabled: !cards.page.copyOnly
                        opacity: cards.page.copyOnly ? 0.45 : 1
                        Behavior on opacity {
                            enabled: !VornTokens.reduceMotion
                            NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing }
                        }
                        VornSwitch {
                            objectName: "restoreClipboardSwitch"
                            label: qsTr("Restore clipboard")
                            enabled: !cards.page.copyOnly
                            checked: cards.page.restoreClipboard
                            onToggled: cards.page.restoreClipboard = checked
                        }
                    }
                    Text {
                        objectName: "restoreClipboardReason"
                        visible: text.length > 0
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 12
                        text: cards.page.restoreClipboardUnavailableReason
                        wrapMode: Text.Wrap
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textSecondary
                    }
                    VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }
                    VornRow {
                        title: qsTr("Copy only")
                        subtitle: qsTr("Copy the transcript; never simulate Ctrl+V.")
                        showsSubtitle: false
                        VornSwitch {
                            objectName: "copyOnlySwitch"
                            label: qsTr("Copy only")
                            checked: cards.page.copyOnly
                            onToggled: cards.page.copyOnly = checked
                        }
                    }
                }

                FlatCard {
                    objectName: "perAppCard"
                    title: qsTr("Per app")
                    subtitle: qsTr("Auto pastes into every app, and types into remote desktops and virtual machines. Choose Type for a field that refuses paste.")
                    showsSubtitle: false
                    padding: 0
                    trailing: VornSecondaryButton {
                        objectName: "addApp"
                        text: qsTr("Add app…")
                        faceHeight: 32
                        onClicked: cards.page.addApp()
                    }
                    Text {
                        objectName: "noRules"
                        visible: cards.page.rules.length === 0
                        Layout.fillWidth: true
                        Layout.margins: 16
                        text: qsTr("Every app uses Auto. Add an app to paste, type or only copy there.")
                        wrapMode: Text.Wrap
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textTertiary
                    }
                    LayoutRepeater {
                        model: cards.page.rules
                        // Each rule by place, not a layout: a name short of room wraps, and a
                        // layout within the card's, built a little each frame, can keep the
                        // height it measured at an earlier width for good. Its height is the
                        // divider's and the row's own, never one that waits for the width.
                        Item {
                            id: entry
                            required property var modelData
                            required property int index
                            objectName: "rule-" + modelData.id
                            Layout.fillWidth: true
                            implicitHeight: ruleLine.y + ruleLine.height
                            VornPanelDivider {
                                id: ruleDivider
                                visible: entry.index > 0
                                x: 16
                                width: Math.max(0, parent.width - 32)
                            }
                            VornRow {
                                id: ruleLine
                                y: ruleDivider.visible ? ruleDivider.height : 0
                                width: parent.width
                                // Whole pixels, as a layout gives it.
                                height: Math.ceil(implicitHeight)
                                title: qsTr("%1").arg(entry.modelData.name)
                                RowLayout {
                                    spacing: 12
                                    VornMenuPicker {
                                        id: methodPicker
                                        objectName: "method-" + entry.modelData.id
                                        label: qsTr("Insertion for %1").arg(entry.modelData.name)
                                        options: cards.page.methods
                                        selection: entry.modelData.method
                                        minWidth: 110
                                        flat: true
                                        title: function(option) { return cards.page.methodTitle(option) }
                                        onPicked: function(option) {
                                            cards.page.setMethod(entry.modelData.bundleIdentifier, option);
                                            methodPicker.selection = Qt.binding(function() { return entry.modelData.method });
                                        }
                                    }
                                    VornIconButton {
                                        objectName: "remove-" + entry.modelData.id
                                        systemImage: "xmark"
                                        isDanger: true
                                        label: qsTr("Remove %1").arg(entry.modelData.name)
                                        onClicked: cards.page.remove(entry.modelData.bundleIdentifier)
                                    }
                                }
                            }
                        }
                    }
                }

                FlatCard {
                    objectName: "reviewCard"
                    title: qsTr("Review")
                    subtitle: qsTr("Check the text before it lands in the app.")
                    showsSubtitle: false
                    padding: 0
                    VornRow {
                        title: qsTr("Review before insert")
                        subtitle: qsTr("Pause in the HUD to edit or confirm. Return inserts, Esc discards.")
                        showsSubtitle: false
                        VornSwitch {
                            objectName: "reviewSwitch"
                            label: qsTr("Review before insert")
                            checked: cards.page.reviewBeforeInsert
                            onToggled: cards.page.reviewBeforeInsert = checked
                        }
                    }
                }

                ApplicationPickerSheet { page: cards.page }
            }
        }
    }
}
