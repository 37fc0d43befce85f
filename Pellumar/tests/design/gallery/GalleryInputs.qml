import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Search fields (empty, with text, compact), text inputs and counted text areas.
Item {
    implicitWidth: 640
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        VornSearchField { placeholder: "Search history"; objectName: "searchEmpty" }
        VornSearchField { placeholder: "Search history"; text: "meeting notes" }
        VornSearchField { placeholder: "Search"; compact: true; text: "compact" }
        RowLayout {
            spacing: 12
            VornTextInput { placeholder: "Name"; minWidth: 200; fieldHeight: 32; objectName: "nameInput" }
            VornTextInput { placeholder: "Shortcut"; icon: "keyboard"; minWidth: 200; fieldHeight: 36; text: "Ctrl+Space" }
        }
        VornTextArea { label: "Instructions"; text: "Keep it short."; maxLength: 120; hint: "Read before every formatting pass." }
        VornTextArea { label: "At the limit"; text: "Exactly twenty chars"; maxLength: 20; minHeight: 48 }
        VornTextArea { label: "Longer when first shown"; text: "This value is longer than the limit"; maxLength: 10; minHeight: 48 }
    }
}
