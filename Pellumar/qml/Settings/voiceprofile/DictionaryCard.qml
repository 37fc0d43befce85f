import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The Dictionary card: the word field with its language and Add, the last import or export
// result, the word chips (or the empty text), and the two Parakeet aids.
FlatCard {
    id: card

    required property QtObject page
    property color hue: VornTokens.insights.violet
    readonly property QtObject profile: page.profile
    // The width inside the card's padding: the arrangements are chosen from it, never from a
    // layout's own width, which they would change.
    readonly property real contentWidth: width - 2 * padding

    objectName: "dictionaryCard"
    title: qsTr("Dictionary")
    subtitle: page.dictionarySubtitle
    showsSubtitle: true
    padding: 16
    trailing: RowLayout {
        spacing: 8
        VornSecondaryButton {
            objectName: "importDictionary"
            text: qsTr("Import…")
            faceHeight: 32
            onClicked: card.page.importDictionary()
        }
        VornSecondaryButton {
            objectName: "exportDictionary"
            text: qsTr("Export…")
            faceHeight: 32
            onClicked: card.page.exportDictionary()
        }
    }

    // The content's layout stands in an item of its own, not straight in the card's column: the
    // status, the empty text and the word check's note wrap to the card's width, and a layout
    // within the card's, built a little each frame, can keep the height it measured at an
    // earlier width for good.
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

            // Side by side while the field, the picker and the button fit in one row.
            GridLayout {
                id: inputs
                Layout.fillWidth: true
                readonly property bool wide: card.contentWidth >= 220 + 12 + 150 + 12 + 84
                columns: wide ? 2 : 1
                columnSpacing: 12
                rowSpacing: 12
                VornTextInput {
                    objectName: "termField"
                    Layout.fillWidth: true
                    placeholder: qsTr("Add a word, like Kubernetes")
                    icon: "character.book.closed"
                    minWidth: 220
                    text: card.page.newTerm
                    onTextChanged: if (text !== card.page.newTerm) card.page.newTerm = text
                    onAccepted: card.page.addTerm()
                }
                RowLayout {
                    Layout.fillWidth: !inputs.wide
                    spacing: 12
                    VornMenuPicker {
                        objectName: "termScopePicker"
                        label: qsTr("Word language")
                        options: card.page.scopeOptions
                        selection: card.page.termScope
                        minWidth: 150
                        flat: true
                        title: function(option) { return card.page.scopeTitle(option) }
                        onPicked: function(option) { card.page.termScope = option }
                    }
                    Item { Layout.fillWidth: true; visible: !inputs.wide }
                    VornDisabledReason {
                        reason: card.page.addTermHint
                        VornPrimaryButton {
                            objectName: "addTerm"
                            text: qsTr("Add")
                            minWidth: 84
                            faceHeight: 32
                            enabled: card.page.canAddTerm
                            onClicked: card.page.addTerm()
                        }
                    }
                }
            }

            Text {
                objectName: "dictionaryStatus"
                visible: text.length > 0
                Layout.fillWidth: true
                text: card.profile.statusMessage
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }

            GridLayout {
                id: chips
                objectName: "dictionaryChips"
                visible: card.page.terms.length > 0
                Layout.fillWidth: true
                // As many columns of at least 190 as fit, sharing the width.
                columns: Math.max(1, Math.floor((card.contentWidth + 12) / (190 + 12)))
                columnSpacing: 12
                rowSpacing: 12
                LayoutRepeater {
                    model: card.page.terms
                    DictionaryTermChip {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 190
                        term: modelData
                        hue: card.hue
                        onRemove: card.page.deleteTerm(modelData.id)
                    }
                }
            }
            Text {
                objectName: "dictionaryEmpty"
                visible: card.page.terms.length === 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                text: qsTr("No words yet. Add names, products and jargon: Pellumar listens for them, fixes near misses, and never rewrites a real word.")
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }

            // The Parakeet aids reach to the card's edges and its bottom. Their layout stands in an
            // item of its own too: the word check's note wraps to the card's width.
            Item {
                Layout.fillWidth: true
                Layout.leftMargin: -16
                Layout.rightMargin: -16
                Layout.bottomMargin: -16
                implicitWidth: aids.implicitWidth
                // Whole pixels, as a layout gives it.
                implicitHeight: Math.ceil(aids.implicitHeight)

                ColumnLayout {
                    id: aids
                    width: parent.width
                    height: parent.height
                    spacing: 0
                    VornPanelDivider { Layout.fillWidth: true }
                    VornRow {
                        objectName: "parakeetHearsRow"
                        title: qsTr("Parakeet hears your words")
                        subtitle: qsTr("With a Parakeet model, Pellumar puts your words back where Parakeet misheard them, such as “Cloudflur” for Cloudflare or “super base” for Supabase. It never replaces an ordinary word, and works when you dictate in English.")
                        showsSubtitle: false
                        VornSwitch {
                            objectName: "repairsSoundAlikesSwitch"
                            label: qsTr("Parakeet hears your words")
                            checked: card.profile.repairsSoundAlikes
                            onToggled: card.profile.repairsSoundAlikes = checked
                        }
                    }
                    VornPanelDivider { Layout.fillWidth: true; visible: card.profile.repairsSoundAlikes }
                    // The word check's rows are a layout of their own, in an item as wide as the aids.
                    Item {
                        visible: card.profile.repairsSoundAlikes
                        Layout.fillWidth: true
                        implicitWidth: wordCheck.implicitWidth
                        // Whole pixels, as a layout gives it.
                        implicitHeight: Math.ceil(wordCheck.implicitHeight)
                        WordCheckRow {
                            id: wordCheck
                            width: parent.width
                            height: parent.height
                            page: card.page
                        }
                    }
                }
            }
        }
    }
}
