import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The Snippets page: the search with the library menus, the undo bar and the message, the card of
// voice snippets, and the try-it card; adding, editing, duplicating and the examples open the
// editor sheet. Everything it shows comes from the page model over the one library model.
Item {
    id: snippetsPage

    required property var section
    // The page model (SnippetsPage); none shows the frame alone.
    property QtObject page: null
    readonly property color hue: VornTokens.insights.green

    objectName: "sectionPage-Snippets"
    Component.onCompleted: if (page) page.pageShown()

    VornScreen {
        id: screen
        icon: "text.append"
        title: qsTr("Snippets")
        subtitle: qsTr("Say a trigger, insert the text.")
        hue: snippetsPage.hue
        pageIcon: snippetsPage.section ? snippetsPage.section.pageIcon : ""
        accessory: VornPrimaryButton {
            objectName: "addSnippet"
            visible: snippetsPage.page !== null
            text: qsTr("Add Snippet")
            systemImage: "plus"
            minWidth: 130
            faceHeight: 32
            onClicked: snippetsPage.page.addSnippet()
        }

        ColumnLayout {
            objectName: "snippetManagement"
            visible: snippetsPage.page !== null
            Layout.fillWidth: true
            spacing: 12

            GridLayout {
                id: tools
                Layout.fillWidth: true
                // Side by side whenever both fit in one row.
                readonly property bool sideBySide: width >= 180 + 12 + menus.implicitWidth
                columns: sideBySide ? 2 : 1
                columnSpacing: 12
                rowSpacing: 12
                VornSearchField {
                    objectName: "snippetSearch"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 180
                    placeholder: qsTr("Search snippets")
                    text: snippetsPage.page ? snippetsPage.page.search : ""
                    onTextChanged: if (snippetsPage.page && text !== snippetsPage.page.search) snippetsPage.page.search = text
                }
                RowLayout {
                    id: menus
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    spacing: 12
                    SnippetMenuButton {
                        objectName: "snippetExamples"
                        label: qsTr("Examples")
                        systemImage: "sparkles"
                        tooltip: qsTr("Start from an example")
                        entries: (snippetsPage.page ? snippetsPage.page.starterNames : []).map(name => ({ title: name }))
                        onTriggered: index => snippetsPage.page.startFromExample(index)
                    }
                    SnippetMenuButton {
                        objectName: "snippetManage"
                        label: qsTr("Manage")
                        systemImage: "folder"
                        entries: [
                            { title: qsTr("Import snippets…") },
                            { title: qsTr("Export snippets…"), enabled: snippetsPage.page && !snippetsPage.page.libraryEmpty },
                        ]
                        onTriggered: index => index === 0 ? snippetsPage.page.importSnippets() : snippetsPage.page.exportSnippets()
                    }
                }
            }

            RowLayout {
                objectName: "snippetUndoBar"
                visible: snippetsPage.page && snippetsPage.page.hasDeleted
                Layout.fillWidth: true
                VornSymbol { symbol: "trash"; size: 12; color: VornTokens.semantic.textSecondary }
                Text {
                    text: qsTr("Snippet deleted")
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                }
                Item { Layout.fillWidth: true }
                VornSecondaryButton {
                    objectName: "undoSnippetDeletion"
                    text: qsTr("Undo deletion")
                    faceHeight: 32
                    onClicked: snippetsPage.page.undoDelete()
                }
            }

            Rectangle {
                objectName: "snippetMessage"
                visible: snippetsPage.page && snippetsPage.page.hasMessage
                Layout.fillWidth: true
                implicitHeight: messageRow.implicitHeight + 24
                radius: 8
                color: VornTokens.insights.well
                RowLayout {
                    id: messageRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    TextEdit {
                        objectName: "snippetMessageText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        text: snippetsPage.page ? snippetsPage.page.message : ""
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textPrimary
                        selectionColor: VornTokens.semantic.accentMuted
                    }
                    VornIconButton {
                        Layout.alignment: Qt.AlignTop
                        systemImage: "xmark"
                        label: qsTr("Dismiss message")
                        onClicked: snippetsPage.page.dismissMessage()
                    }
                }
            }
        }

        FlatCard {
            objectName: "voiceSnippetsCard"
            visible: snippetsPage.page !== null
            title: qsTr("Voice snippets")
            subtitle: snippetsPage.page ? snippetsPage.page.subtitle : ""
            padding: 16

            // Columns, not layouts within the card's: the texts and the rows' contents wrap to the
            // card's width, and a layout within a layout, built a little each frame, can keep the
            // height it measured at an earlier width for good.
            Column {
                Layout.fillWidth: true
                spacing: 0

                Text {
                    objectName: "snippetsEmpty"
                    visible: snippetsPage.page && snippetsPage.page.libraryEmpty
                    width: parent.width
                    // Whole pixels, as a layout gives it.
                    height: Math.ceil(implicitHeight)
                    wrapMode: Text.Wrap
                    text: qsTr("No snippets yet. Add one and say its trigger while dictating.")
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textTertiary
                }
                // The no-match text and its button in a layout of their own, twelve below the
                // card's top and above its bottom, standing in this column, not in a layout.
                Item {
                    visible: snippetsPage.page && snippetsPage.page.noMatch
                    width: parent.width
                    height: Math.ceil(noMatch.implicitHeight) + 24
                    ColumnLayout {
                        id: noMatch
                        objectName: "snippetsNoMatch"
                        y: 12
                        width: parent.width
                        spacing: 12
                        RowLayout {
                            spacing: 6
                            VornSymbol { symbol: "magnifyingglass"; size: 13; color: VornTokens.semantic.textPrimary }
                            Text {
                                text: qsTr("No matching snippets")
                                font: VornTokens.typography.bodyStrong
                                color: VornTokens.semantic.textPrimary
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: qsTr("Try a different name, phrase, or part of the content.")
                            font: VornTokens.typography.caption
                            color: VornTokens.semantic.textSecondary
                        }
                        VornSecondaryButton {
                            text: qsTr("Clear search")
                            faceHeight: 32
                            onClicked: snippetsPage.page.clearSearch()
                        }
                    }
                }
                Repeater {
                    model: snippetsPage.page ? snippetsPage.page.rows : []
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: parent.width
                        // The divider with twelve above and below it.
                        Item {
                            visible: index > 0
                            width: parent.width
                            height: 25
                            VornPanelDivider { y: 12; width: parent.width }
                        }
                        SnippetRow {
                            width: parent.width
                            height: Math.ceil(implicitHeight)
                            row: modelData
                            page: snippetsPage.page
                            hue: snippetsPage.hue
                        }
                    }
                }
            }
        }

        Loader {
            active: snippetsPage.page !== null
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            sourceComponent: SnippetTryIt {
                page: snippetsPage.page
                hue: snippetsPage.hue
            }
        }
    }

    SnippetEditorSheet {
        page: snippetsPage.page
    }
}
