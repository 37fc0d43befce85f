import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// Whether the bar stays on screen outside dictations. The switch shows what the settings model
// publishes, so a change made from the tray shows here at once; it is never disabled.
FlatCard {
    id: card

    required property QtObject settings

    objectName: "dictationBarCard"
    title: qsTr("Dictation bar")
    padding: 0

    VornRow {
        title: qsTr("Show Pellumar at all times")
        subtitle: qsTr("Otherwise it appears only while you dictate")
        showsSubtitle: false
        VornSwitch {
            objectName: "showsAtAllTimes"
            label: qsTr("Show Pellumar at all times")
            checked: card.settings.showsPellumarAtAllTimes
            onToggled: card.settings.setShowsPellumarAtAllTimes(checked)
        }
    }
}
