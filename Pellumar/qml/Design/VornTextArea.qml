import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A labelled multi-line editor with a character counter ("count/max", in the warning colour at
// the limit) that cuts every edit back to `maxLength` characters; the value it is first shown
// with is kept until the next edit. Without `cutsAtLimit` nothing is cut: the counter warns and
// the owner refuses a text over the limit, so that a longer text is never lost by editing it.
ColumnLayout {
    id: area

    property string label: ""
    property alias text: editor.text
    property string hint: ""
    property int maxLength: 500
    property real minHeight: 80
    property bool cutsAtLimit: true

    Layout.fillWidth: true
    spacing: 6

    VornGraphemeLimit { id: limit; maxLength: area.maxLength }

    RowLayout {
        Layout.fillWidth: true
        Text { text: area.label; font: VornTokens.typography.bodyStrong; color: VornTokens.semantic.textPrimary }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "counter"
            // Read through the limit's property too, so that the counter follows a limit set after the text.
            text: limit.maxLength >= 0 ? limit.counterText(editor.text) : ""
            font: VornTokens.typography.caption
            color: limit.maxLength >= 0 && limit.counterWarns(editor.text) ? VornTokens.semantic.warn : VornTokens.semantic.textTertiary
        }
    }
    Item {
        Layout.fillWidth: true
        Layout.minimumHeight: area.minHeight
        implicitHeight: Math.max(area.minHeight, editor.implicitHeight + 16)
        VornFieldChrome { anchors.fill: parent }
        T.TextArea {
            id: editor
            objectName: "editor"
            anchors.fill: parent
            padding: 8
            wrapMode: TextEdit.Wrap
            font: VornTokens.typography.body
            color: VornTokens.semantic.textPrimary
            selectionColor: VornTokens.semantic.accentMuted
            background: null
            Accessible.name: area.label
            // The value given at creation is the one the area is first shown with.
            property bool shown: false
            Component.onCompleted: { limit.apply(text); shown = true }
            onTextChanged: {
                if (!shown || !area.cutsAtLimit) return
                const limited = limit.apply(text)
                if (limited !== text) text = limited
            }
        }
    }
    Text {
        visible: area.hint.length > 0
        Layout.fillWidth: true
        text: area.hint
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textTertiary
    }
}
