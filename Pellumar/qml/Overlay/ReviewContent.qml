import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// The review: a header, the editable draft (which has the keyboard while reviewing) and the
// actions, entering in stages.
ColumnLayout {
    id: review

    property QtObject view
    readonly property int entrance: view.reducedMotion ? 160 : 320

    spacing: 8
    // Reported after the column is built, not while the content is being chosen.
    Component.onCompleted: Qt.callLater(view.reviewShown)
    Component.onDestruction: if (view) view.reviewHidden()

    RowLayout {
        spacing: 8
        opacity: review.view.reviewAppeared ? 1 : 0
        transform: Translate { y: review.view.reviewAppeared ? 0 : -6; Behavior on y { NumberAnimation { duration: review.entrance; easing.type: Easing.OutCubic } } }
        Behavior on opacity { NumberAnimation { duration: review.entrance; easing.type: Easing.OutCubic } }

        VornSymbol {
            symbol: "text.cursor"
            size: 12
            color: VornTokens.semantic.accent
        }
        Text {
            text: qsTr("Review before inserting")
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
        }
        Item { Layout.fillWidth: true }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 72
        radius: 10
        color: VornTokens.glass.hudField
        opacity: review.view.reviewAppeared ? 1 : 0
        transform: Translate { y: review.view.reviewAppeared ? 0 : -8; Behavior on y { NumberAnimation { duration: review.entrance; easing.type: Easing.OutCubic } } }
        Behavior on opacity { NumberAnimation { duration: review.entrance; easing.type: Easing.OutCubic } }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            contentWidth: width
            contentHeight: editor.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            TextEdit {
                id: editor
                objectName: "reviewEditor"
                width: scroller.width
                text: review.view.reviewDraft
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                color: VornTokens.semantic.textPrimary
                selectionColor: VornTokens.semantic.accentFill
                selectByMouse: true
                onTextChanged: if (text !== review.view.reviewDraft) review.view.reviewDraft = text
                // Return and Escape are the review keys': they confirm or discard the review
                // whichever window has the keyboard. Breaking the line here as well would put a
                // line break into the draft that confirmation reads. Where nothing watches the
                // desktop's keyboard (Wayland), the keys typed here are the only ones there are.
                Keys.onReturnPressed: (event) => { event.accepted = true; review.view.reviewKeyTyped(true) }
                Keys.onEnterPressed: (event) => { event.accepted = true; review.view.reviewKeyTyped(true) }
                Keys.onEscapePressed: (event) => { event.accepted = true; review.view.reviewKeyTyped(false) }
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < scroller.contentY) scroller.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                        scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                }
                function takeKeyboardWhenAsked() {
                    if (review.view.reviewFieldFocused && !editor.activeFocus) editor.forceActiveFocus()
                }
                Connections {
                    target: review.view
                    function onReviewChanged() { editor.takeKeyboardWhenAsked() }
                    function onReviewFieldFocusedChanged() { editor.takeKeyboardWhenAsked() }
                }
                Accessible.name: qsTr("Review before inserting")
            }
        }
    }

    RowLayout {
        spacing: 8
        opacity: review.view.reviewActionsAppeared ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: review.entrance; easing.type: Easing.OutCubic } }

        Text {
            text: qsTr("↩ or shortcut inserts  ·  esc discards")
            font.pixelSize: 11
            font.weight: Font.Medium
            color: VornTokens.semantic.textTertiary
        }
        Item { Layout.fillWidth: true }
        VornSecondaryButton {
            text: qsTr("Discard")
            faceHeight: 32
            onClicked: review.view.discardReview()
        }
        VornPrimaryButton {
            text: qsTr("Insert")
            faceHeight: 32
            minWidth: 72
            onClicked: review.view.confirmReview()
        }
    }
}
