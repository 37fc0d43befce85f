import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The text replacement card: what Pellumar heard and what it should write, their language and
// Add; the error line of every Dictionary operation; the rules with hold-to-delete-all, or the
// empty text.
FlatCard {
    id: card

    required property QtObject page
    property color hue: VornTokens.insights.violet
    readonly property QtObject profile: page.profile
    readonly property bool hasError: profile.errorMessage.length > 0
    readonly property real contentWidth: width - 2 * padding

    objectName: "textReplacementCard"
    title: qsTr("Text replacement")
    subtitle: page.replacementSubtitle
    showsSubtitle: true
    padding: 16
    trailing: VornSwitch {
        objectName: "appliesCorrectionRulesSwitch"
        label: qsTr("Apply text replacements")
        checked: card.profile.appliesCorrectionRules
        onToggled: card.profile.appliesCorrectionRules = checked
    }

    // The content's layout stands in an item of its own, not straight in the card's column: the
    // error line and the empty text wrap to the card's width, and a layout within the card's,
    // built a little each frame, can keep the height it measured at an earlier width for good.
    // The fields keep the layout that sizes them.
    Item {
        Layout.fillWidth: true
        implicitWidth: content.implicitWidth
        // Whole pixels, as a layout gives it.
        implicitHeight: Math.ceil(content.implicitHeight)

        ColumnLayout {
            id: content
            width: parent.width
            height: parent.height
            spacing: 20

            // One row while both fields, the arrow, the picker and the button fit; else stacked.
            GridLayout {
                id: inputs
                Layout.fillWidth: true
                readonly property bool wide: card.contentWidth >= 190 + 12 + 12 + 12 + 190 + 12 + 150 + 12 + 84
                columns: wide ? 4 : 1
                columnSpacing: 12
                rowSpacing: 12
                VornTextInput {
                    objectName: "heardField"
                    Layout.fillWidth: true
                    placeholder: qsTr("Pellumar heard…")
                    icon: "waveform"
                    minWidth: 190
                    text: card.page.heardPhrase
                    onTextChanged: if (text !== card.page.heardPhrase) card.page.heardPhrase = text
                }
                VornSymbol {
                    visible: inputs.wide
                    symbol: "arrow.right"
                    size: 12
                    color: VornTokens.semantic.textTertiary
                }
                VornTextInput {
                    objectName: "replacementField"
                    Layout.fillWidth: true
                    placeholder: qsTr("It should write…")
                    icon: "text.cursor"
                    minWidth: 190
                    text: card.page.replacementPhrase
                    onTextChanged: if (text !== card.page.replacementPhrase) card.page.replacementPhrase = text
                }
                RowLayout {
                    Layout.fillWidth: !inputs.wide
                    spacing: 12
                    VornMenuPicker {
                        objectName: "replacementScopePicker"
                        label: qsTr("Replacement language")
                        options: card.page.scopeOptions
                        selection: card.page.correctionScope
                        minWidth: 150
                        flat: true
                        title: function(option) { return card.page.scopeTitle(option) }
                        onPicked: function(option) { card.page.correctionScope = option }
                    }
                    Item { Layout.fillWidth: true; visible: !inputs.wide }
                    VornDisabledReason {
                        reason: card.page.addRuleHint
                        VornPrimaryButton {
                            objectName: "addRule"
                            text: qsTr("Add")
                            minWidth: 84
                            faceHeight: 32
                            enabled: card.page.canAddRule
                            onClicked: card.page.addRule()
                        }
                    }
                }
            }

            // Fades in and out; moves up from 6 below as it comes, unless motion is reduced.
            Text {
                id: errorLine
                objectName: "voiceProfileError"
                Layout.fillWidth: true
                visible: card.hasError || fade.running
                opacity: card.hasError ? 1 : 0
                text: card.profile.errorMessage.length > 0 ? card.profile.errorMessage : text
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.danger
                transform: Translate { y: card.hasError || VornTokens.reduceMotion ? 0 : 6; Behavior on y { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } } }
                Behavior on opacity { NumberAnimation { id: fade; duration: 350; easing.type: Easing.OutCubic } }
            }

            ColumnLayout {
                objectName: "replacementRules"
                visible: card.page.rules.length > 0
                Layout.fillWidth: true
                spacing: 0
                LayoutRepeater {
                    model: card.page.rules
                    ColumnLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 0
                        ReplacementRuleRow {
                            rule: modelData
                            hue: card.hue
                            onRemove: card.page.deleteRule(modelData.id)
                        }
                        VornPanelDivider {
                            objectName: "ruleDivider"
                            visible: !modelData.last
                            Layout.fillWidth: true
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Item { Layout.fillWidth: true }
                    VornHoldToDeleteButton {
                        objectName: "deleteAllRules"
                        label: qsTr("Hold to delete all")
                        doneLabel: qsTr("Deleted")
                        holdDuration: 1.1
                        minWidth: 168
                        action: function(finish) { card.page.deleteAllRules(finish) }
                    }
                }
            }
            Text {
                objectName: "replacementsEmpty"
                visible: card.page.rules.length === 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                text: qsTr("No replacements yet. Add a name or phrase Pellumar gets wrong and what it should write instead. Replacements stay on this computer.")
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }
        }
    }
}
