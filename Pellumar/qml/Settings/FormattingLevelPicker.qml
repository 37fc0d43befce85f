import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The three formatting levels side by side, equally wide and as tall as the tallest; pressing a
// card hands its level back, even when it is the one selected.
RowLayout {
    id: picker

    // The page model's levelCards.
    property var cards: []
    signal chosen(string mode)

    Layout.fillWidth: true
    spacing: 12

    Repeater {
        id: repeater
        model: picker.cards
        delegate: FormattingLevelCard {
            required property var modelData
            level: modelData
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.preferredHeight: picker.tallest
            onClicked: picker.chosen(modelData.mode)
        }
    }
    readonly property real tallest: {
        let height = 0;
        for (let i = 0; i < repeater.count; ++i) {
            const item = repeater.itemAt(i);
            if (item) height = Math.max(height, item.implicitHeight);
        }
        return height;
    }
}
