import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Menu pickers, tab strips and hold-to-delete buttons.
Item {
    implicitWidth: 720
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        GallerySection {
            title: "MENU PICKERS: STANDARD, COMPACT, FLAT, OPEN"
            VornMenuPicker { label: "Tone"; options: ["Neutral", "Friendly", "Formal"]; selection: "Friendly"; minWidth: 140 }
            VornMenuPicker { label: "Mode"; options: ["Balanced memory use"]; selection: "Balanced memory use"; minWidth: 110; compact: true }
            VornMenuPicker { label: "Method"; options: ["Paste", "Type"]; selection: "Paste"; flat: true }
            VornMenuPicker {
                objectName: "openPicker"
                label: "Language"
                options: ["English", "Deutsch", "Français", "Español", "Italiano"]
                selection: "Deutsch"
                minWidth: 160
                maxVisibleOptions: 3
            }
        }
        Item { implicitHeight: 110 }

        VornTabStrip {
            items: [{ tab: "week", title: "Week" }, { tab: "month", title: "Month", badge: 3 }, { tab: "year", title: "Year", icon: "clock" }]
            selection: "month"
        }
        VornTabStrip {
            items: [{ tab: "words", title: "Words" }, { tab: "time", title: "Time saved", badge: 12 }]
            selection: "words"
            selectionTint: VornTokens.semantic.accentFill
            minimumItemWidth: 110
        }
        VornTabStrip {
            Layout.fillWidth: true
            items: [{ tab: "a", title: "General" }, { tab: "b", title: "Advanced" }]
            selection: "nothing"
            fillsWidth: true
        }

        GallerySection {
            title: "HOLD TO DELETE: REST, HOLDING, DELETING, DONE, DISABLED"
            VornHoldToDeleteButton { label: "Delete"; doneLabel: "Deleted"; minWidth: 108 }
            VornHoldToDeleteButton { objectName: "holding"; label: "Delete"; doneLabel: "Deleted"; minWidth: 108; holdDuration: 1.6 }
            VornHoldToDeleteButton { objectName: "deleting"; label: "Delete all"; doneLabel: "Deleted"; minWidth: 168; holdDuration: 0.1; action: function(finish) {} }
            VornHoldToDeleteButton { objectName: "done"; label: "Delete all"; doneLabel: "All deleted"; minWidth: 168; holdDuration: 0.1 }
            VornHoldToDeleteButton { label: "Delete"; doneLabel: "Deleted"; minWidth: 108; enabled: false }
        }
    }
}
