import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// The languages the next-language shortcut steps through, as chips that flow over as many lines
// as the card needs, followed by the menu that adds one. The flow itself is the model's.
FlatCard {
    id: card

    required property QtObject model
    property color hue: VornTokens.insights.blueBright

    objectName: "languagesCard"
    title: qsTr("Languages you speak")
    subtitle: card.model.subtitle
    showsSubtitle: true
    padding: 0

    component Chip: Rectangle {
        id: chip
        required property var modelData
        readonly property bool current: modelData.current
        signal removeRequested(string id)
        implicitWidth: chipRow.implicitWidth + 6 + (modelData.removable ? 4 : 10)
        implicitHeight: 30
        radius: height / 2
        color: VornTokens.insights.well
        border.width: current ? 1.5 : 1
        border.color: current ? VornTokens.semantic.accentFill : VornTokens.insights.cardBorder
        Accessible.role: Accessible.StaticText
        Accessible.name: modelData.shortLabel + " " + modelData.name + (modelData.needsModel ? " " + qsTr("needs a model") : "")
        Accessible.selected: current
        RowLayout {
            id: chipRow
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Rectangle {
                implicitWidth: badge.implicitWidth + 10
                implicitHeight: 17
                radius: height / 2
                color: chip.current ? VornTokens.semantic.accentFill : VornTokens.semantic.surfaceRaised
                Text {
                    id: badge
                    anchors.centerIn: parent
                    text: chip.modelData.shortLabel
                    font.pixelSize: 10
                    font.bold: true
                    color: chip.current ? VornTokens.semantic.textOnAccent : VornTokens.semantic.textSecondary
                }
            }
            Text {
                text: chip.modelData.name
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
                maximumLineCount: 1
            }
            Text {
                visible: chip.modelData.needsModel
                text: qsTr("needs a model")
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textTertiary
            }
            // A small borderless cross; the whole 16-point square takes the click.
            T.AbstractButton {
                objectName: "remove-" + chip.modelData.id
                visible: chip.modelData.removable
                implicitWidth: 16
                implicitHeight: 16
                Accessible.role: Accessible.Button
                Accessible.name: chip.modelData.removeAccessibleName
                contentItem: Item {
                    VornSymbol {
                        anchors.centerIn: parent
                        symbol: "xmark"
                        size: 9
                        color: parent.parent.hovered ? VornTokens.semantic.textSecondary : VornTokens.semantic.textTertiary
                    }
                }
                onClicked: chip.removeRequested(chip.modelData.id)
            }
        }
    }

    // A column, not a layout: the chips' flow and the notes under them take a height that follows
    // the card's width, and a layout within the card's, built a little each frame, can keep the
    // height it measured at an earlier width for good.
    Column {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 12

        // The chips and the add menu, placed where the model's flow puts them.
        Item {
            id: flow
            objectName: "languageChips"
            width: parent.width
            property var placement: ({ height: 0, points: [] })
            implicitHeight: placement.height
            function relayout() {
                var sizes = []
                for (var i = 0; i < flow.children.length; ++i) {
                    var item = flow.children[i]
                    if (item.flowIndex === undefined) continue
                    sizes[item.flowIndex] = { width: item.implicitWidth, height: item.implicitHeight }
                }
                placement = card.model.flow(width, sizes)
            }
            onWidthChanged: Qt.callLater(relayout)
            Component.onCompleted: Qt.callLater(relayout)
            Connections {
                target: card.model
                function onChanged() { Qt.callLater(flow.relayout) }
            }

            Repeater {
                model: card.model.chips
                Chip {
                    required property int index
                    readonly property int flowIndex: index
                    x: flow.placement.points.length > index ? flow.placement.points[index].x : 0
                    y: flow.placement.points.length > index ? flow.placement.points[index].y : 0
                    onImplicitWidthChanged: Qt.callLater(flow.relayout)
                    onRemoveRequested: (id) => card.model.remove(id)
                }
            }
            // The add menu; while nothing can be added it is disabled and says where to get more.
            Item {
                id: addSlot
                readonly property int flowIndex: card.model.chips.length
                x: flow.placement.points.length > flowIndex ? flow.placement.points[flowIndex].x : 0
                y: flow.placement.points.length > flowIndex ? flow.placement.points[flowIndex].y : 0
                implicitWidth: addRow.implicitWidth + 20
                implicitHeight: 30
                width: implicitWidth
                height: implicitHeight
                VornPressButton {
                    id: addButton
                    objectName: "addLanguage"
                    anchors.fill: parent
                    cornerRadius: 15
                    enabled: card.model.canAdd
                    // The button's own dimming would take its label under what reads.
                    opacity: 1
                    text: qsTr("Add language")
                    Accessible.description: card.model.addHelp
                    onClicked: addMenu.open()
                    contentItem: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: VornTokens.insights.cardBorder
                        }
                        // Disabled, the label stays readable in the tertiary text colour (a faded
                        // hue would not be), and the reason is written under the chips.
                        RowLayout {
                            id: addRow
                            readonly property color ink: addButton.enabled
                                                         ? VornTokens.readableInk(card.hue, VornTokens.semantic.surface)
                                                         : VornTokens.semantic.textTertiary
                            anchors.centerIn: parent
                            spacing: 5
                            VornSymbol { symbol: "plus"; size: 11; color: addRow.ink }
                            Text { text: qsTr("Add language"); font: VornTokens.typography.captionStrong; color: addRow.ink }
                        }
                    }
                    // Every language the installed engines can dictate: a long list, so it
                    // scrolls within a fixed height instead of growing past the window.
                    Popup {
                        id: addMenu
                        // Escape closes a popup only while it holds the keyboard focus.
                        focus: true
                        objectName: "addLanguageMenu"
                        y: parent.height + 4
                        padding: 4
                        width: 240
                        height: Math.min(candidateList.contentHeight + 2 * padding, 320)
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                        background: Rectangle {
                            radius: 10
                            color: VornTokens.semantic.surfaceRaised
                            border.width: 1
                            border.color: VornTokens.semantic.borderStrong
                        }
                        contentItem: ListView {
                            id: candidateList
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            model: card.model.candidates
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                            delegate: T.AbstractButton {
                                id: candidate
                                required property var modelData
                                width: ListView.view.width
                                implicitHeight: 30
                                Accessible.role: Accessible.MenuItem
                                Accessible.name: modelData.name
                                background: Rectangle {
                                    radius: 6
                                    color: candidate.hovered || candidate.visualFocus ? VornTokens.semantic.accentMuted : "transparent"
                                }
                                contentItem: Text {
                                    leftPadding: 10
                                    rightPadding: 10
                                    verticalAlignment: Text.AlignVCenter
                                    text: candidate.modelData.name
                                    elide: Text.ElideRight
                                    font: VornTokens.typography.body
                                    color: VornTokens.semantic.textPrimary
                                }
                                onClicked: {
                                    addMenu.close();
                                    card.model.add(candidate.modelData.id);
                                }
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "addLanguageHelp"
            visible: card.model.addHelp.length > 0
            width: parent.width
            // Whole pixels, as a layout gives it.
            height: Math.ceil(implicitHeight)
            text: card.model.addHelp
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        Text {
            visible: card.model.languageError.length > 0
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: card.model.languageError
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.danger
        }
    }
}
