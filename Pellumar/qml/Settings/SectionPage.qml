import QtQuick
import Pellumar.Design

// The frame of a page with the section's title, for the sections whose page is not built yet.
VornScreen {
    // The section's map from the root model: name, drawnSymbol, pageIcon.
    required property var section

    objectName: "sectionPage-" + section.name
    icon: section.drawnSymbol
    title: section.name
    pageIcon: section.pageIcon
}
