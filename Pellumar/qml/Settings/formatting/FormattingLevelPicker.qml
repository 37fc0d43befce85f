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

    LayoutRepeater {
        id: repeater
        // By count, so that a change of the cards' content updates the cards in place instead of
        // rebuilding them under the press that caused it.
        model: picker.cards.length
        // The cards made so far: a page built a little each frame has them after their count.
        property int built: 0
        onItemAdded: built += 1
        onItemRemoved: built -= 1
        delegate: FormattingLevelCard {
            required property int index
            level: picker.cards[index]
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.preferredHeight: picker.tallest
            onClicked: picker.chosen(level.mode)
        }
    }
    readonly property real tallest: {
        let height = 0;
        for (let i = 0; i < repeater.count && repeater.built > 0; ++i) {
            const item = repeater.itemAt(i);
            if (item) height = Math.max(height, item.implicitHeight);
        }
        return height;
    }
}
