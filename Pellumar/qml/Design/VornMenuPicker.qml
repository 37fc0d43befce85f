import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// The pop-up choice control: a face with the current title and a chevron, and below it a list
// of every option with a check mark at the current one. `options` is a list of values, `title`
// names one, `selection` is written when an option is picked.
T.AbstractButton {
    id: picker

    property string label: ""
    property var options: []
    property var selection
    property real minWidth: 120
    property bool compact: false
    property bool flat: false
    // Absent (-1000 or below) shows every row unscrolled.
    property int maxVisibleOptions: -1000
    property var title: function(option) { return String(option) }
    readonly property bool open: list.visible
    readonly property string currentTitle: selection === undefined ? "" : title(selection)
    // The user picked an option in the list (also the one already selected); a change of the
    // bound selection does not emit it.
    signal picked(var option)

    focusPolicy: Qt.StrongFocus
    implicitWidth: flat ? faceRow.implicitWidth : Math.max(minWidth, faceRow.implicitWidth + 2 * (compact ? 10 : 12))
    width: compact ? minWidth : implicitWidth
    implicitHeight: 32
    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: currentTitle

    onClicked: list.visible ? list.close() : list.open()

    background: VornKeycap {
        visible: !picker.flat
        kind: "muted"
        cornerRadius: 8
        isPressed: picker.open
        VornFocusRing { shown: picker.visualFocus; cornerRadius: 8 }
    }
    contentItem: Item {
        RowLayout {
            id: faceRow
            anchors.fill: parent
            anchors.leftMargin: picker.flat ? 0 : (picker.compact ? 10 : 12)
            anchors.rightMargin: anchors.leftMargin
            spacing: picker.flat ? 6 : 12
            Text {
                Layout.fillWidth: !picker.flat
                text: picker.currentTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font: picker.flat ? VornTokens.typography.body : VornTokens.typography.bodyStrong
                color: picker.flat ? VornTokens.semantic.textSecondary : VornTokens.semantic.textPrimary
            }
            VornSymbol {
                symbol: picker.flat ? "chevron.up.chevron.down" : "chevron.down"
                size: picker.flat ? 10 : 11
                color: VornTokens.semantic.textTertiary
                rotation: !picker.flat && picker.open ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing } }
            }
        }
    }

    Popup {
        id: list
        // Escape closes a popup only while it holds the keyboard focus.
        focus: true
        objectName: "pickerList"
        y: picker.height + 4
        // Kept inside the window: a picker at the trailing edge opens its list leftwards.
        margins: 8
        padding: 0
        width: Math.max(picker.minWidth, column.implicitWidth)
        height: picker.maxVisibleOptions > -1000 ? VornTokens.pickerListHeight(picker.options.length, picker.maxVisibleOptions)
                                                  : column.implicitHeight
        background: Rectangle {
            radius: 10
            color: VornTokens.semantic.surfaceRaised
            border.width: 1
            border.color: VornTokens.semantic.borderStrong
        }
        contentItem: Flickable {
            clip: true
            contentHeight: column.implicitHeight
            interactive: picker.maxVisibleOptions > -1000
            ScrollBar.vertical: ScrollBar { policy: picker.maxVisibleOptions > -1000 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            ColumnLayout {
                id: column
                width: Math.max(picker.minWidth, implicitWidth)
                spacing: 2
                Item { implicitHeight: 2 }
                // The rows are made when the list opens: a closed picker of a hundred languages
                // made a hundred rows, and titled each, with the page it sits on.
                LayoutRepeater {
                    model: list.visible ? picker.options : []
                    delegate: T.AbstractButton {
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        implicitWidth: optionRow.implicitWidth + 20
                        implicitHeight: 32
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: picker.title(modelData)
                        Accessible.checked: modelData === picker.selection
                        contentItem: Item {
                            RowLayout {
                                id: optionRow
                                anchors.fill: parent
                                anchors.leftMargin: 10
                                anchors.rightMargin: 10
                                Text {
                                    Layout.fillWidth: true
                                    text: picker.title(modelData)
                                    font: VornTokens.typography.body
                                    color: VornTokens.semantic.textPrimary
                                }
                                VornSymbol {
                                    visible: modelData === picker.selection
                                    symbol: "checkmark"
                                    size: 11
                                    color: VornTokens.semantic.textPrimary
                                }
                            }
                        }
                        // Closing the list takes this row away (the rows live only while it is
                        // open), and with it the names it sees: what the click does after the
                        // close goes through what was read before it.
                        onClicked: {
                            const owner = picker
                            const option = modelData
                            owner.selection = option
                            list.close()
                            owner.picked(option)
                        }
                    }
                }
                Item { implicitHeight: 2 }
            }
        }
    }
}
