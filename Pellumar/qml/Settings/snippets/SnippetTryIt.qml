import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The "Try it" card of the Snippets page: a phrase as it would be dictated, the application to try
// it in, and at once the text snippet expansion makes of it, marked when snippets fired. The
// phrase and the application live in the library model; the card expands nothing itself.
FlatCard {
    id: tryIt

    required property QtObject page
    property color hue: VornTokens.insights.green

    objectName: "snippetTryIt"
    Layout.fillWidth: true
    title: qsTr("Try it")
    subtitle: qsTr("See the complete result after snippet expansion.")
    padding: 0
    showsSubtitle: false

    component RowLabel: RowLayout {
        property string title: ""
        property string info: ""
        Layout.preferredWidth: 180
        Layout.maximumWidth: 180
        Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
        spacing: 6
        Text {
            text: parent.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
        }
        FlatInfoButton {
            visible: parent.info.length > 0
            label: parent.title
            content: parent.info
        }
        Item { Layout.fillWidth: true }
    }

    // The grid stands in an item of its own, not straight in the card's column: the result's
    // wrapped height follows its width, and a layout within the card's, built a little each frame,
    // can keep the height it measured at an earlier width for good.
    Item {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        implicitWidth: rows.implicitWidth
        // Whole pixels, as a layout gives it.
        implicitHeight: Math.ceil(rows.implicitHeight)

        GridLayout {
            id: rows
            width: parent.width
            height: parent.height
            columns: 2
            columnSpacing: 16
            rowSpacing: 0

            RowLabel { title: qsTr("Spoken phrase") }
            VornTextInput {
                id: phrase
                objectName: "tryItPhrase"
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                placeholder: qsTr("Type what you would say")
                accessibleName: qsTr("Spoken phrase")
                minWidth: 170
                fieldHeight: 32
                text: tryIt.page.testPhrase
                onTextChanged: if (text !== tryIt.page.testPhrase) tryIt.page.testPhrase = text
            }
            FlatDivider { Layout.columnSpan: 2; Layout.fillWidth: true }

            RowLabel { title: qsTr("Test in app"); info: qsTr("Choose an app to include its app-specific snippets.") }
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                implicitHeight: picker.implicitHeight
                VornMenuPicker {
                    id: picker
                    objectName: "tryItApp"
                    anchors.right: parent.right
                    label: qsTr("Test in app")
                    minWidth: 240
                    flat: true
                    maxVisibleOptions: 8
                    options: tryIt.page.testOptions
                    selection: tryIt.page.testBundleID
                    title: function(option) { return tryIt.page.testOptionTitle(option) }
                    onPicked: option => tryIt.page.testBundleID = option
                }
            }
            FlatDivider { Layout.columnSpan: 2; Layout.fillWidth: true }

            RowLabel { title: qsTr("Result"); Layout.alignment: Qt.AlignLeft | Qt.AlignTop; Layout.topMargin: 10 }
            // The result and its mark stand by anchors, not in a layout: the result's wrapped height
            // follows its width, and a layout can keep the height it measured at an earlier width,
            // for good (the result kept room for a line it no longer had).
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.bottomMargin: 10
                Layout.minimumHeight: 32
                implicitWidth: Math.max(resultText.implicitWidth, noMatches.visible ? noMatches.implicitWidth : 0)
                               + (mark.visible ? 12 + mark.width : 0)
                implicitHeight: Math.max(result.implicitHeight, mark.visible ? mark.height : 0)
                Column {
                    id: result
                    anchors.left: parent.left
                    anchors.right: mark.visible ? mark.left : parent.right
                    anchors.rightMargin: mark.visible ? 12 : 0
                    anchors.top: parent.top
                    spacing: 4
                    TextEdit {
                        id: resultText
                        objectName: "tryItResult"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        text: tryIt.page.resultText
                        font: VornTokens.typography.body
                        color: tryIt.page.resultIsPlaceholder ? VornTokens.semantic.textTertiary : VornTokens.semantic.textPrimary
                        selectionColor: VornTokens.semantic.accentMuted
                    }
                    Text {
                        id: noMatches
                        visible: tryIt.page.showsNoMatches
                        text: qsTr("No matching snippets")
                        font: VornTokens.typography.caption
                        color: VornTokens.semantic.textSecondary
                    }
                }
                VornSymbol {
                    id: mark
                    objectName: "tryItMark"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    visible: tryIt.page.matchCount > 0
                    symbol: "checkmark.circle.fill"
                    size: 16
                    color: tryIt.hue
                    Accessible.ignored: false
                    Accessible.name: tryIt.page.matchLabel
                    HoverHandler { id: markHover }
                    VornToolTip.text: tryIt.page.matchNames
                    VornToolTip.visible: markHover.hovered
                }
            }
        }
    }
}
