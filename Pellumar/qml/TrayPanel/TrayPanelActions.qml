import QtQuick

// What the panel's views ask the application to do, through the panel's controller. Every
// action but the show-at-all-times switch closes the panel before it acts.
QtObject {
    property QtObject panel

    function toggleRecording() { if (panel) panel.toggleRecording() }
    function pasteLast() { if (panel) panel.pasteLast() }
    function openSettings() { if (panel) panel.openSettings() }
    function openModels() { if (panel) panel.openModels() }
    function setShowsAtAllTimes(on) { if (panel) panel.setShowsAtAllTimes(on) }
}
