import QtQuick
import Pellumar.Design

// The selection box of a row: a filled check in the hue when on, an empty square when off, in a
// 44 × 44 click area. It does not flip itself: the caller answers `clicked` and passes `isOn` again.
VornPressButton {
    id: box

    property bool isOn: false
    property string label: ""

    implicitWidth: 44
    implicitHeight: 44
    cornerRadius: 8
    text: label
    Accessible.role: Accessible.CheckBox
    Accessible.checked: isOn

    VornSymbol {
        anchors.centerIn: parent
        symbol: box.isOn ? "checkmark.square.fill" : "square"
        size: 22
        color: box.isOn ? HistoryStyle.hue : VornTokens.semantic.textTertiary
    }
}
