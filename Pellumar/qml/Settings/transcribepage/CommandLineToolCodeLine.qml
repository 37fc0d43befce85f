import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One line of code of the command-line tool section, verbatim in the monospaced type, with the
// button that copies it; the button shows a check mark while this line is the one copied last.
Rectangle {
    id: codeLine

    property QtObject model: null
    property string line: ""
    property string label: ""

    Layout.fillWidth: true
    implicitHeight: lineRow.implicitHeight + 8
    radius: 8
    color: VornTokens.semantic.surfaceSunken

    RowLayout {
        id: lineRow
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 8

        Item {
            Layout.fillWidth: true
            implicitHeight: lineField.implicitHeight
            // Selectable while it fits; shortened in the middle when it does not.
            TextInput {
                id: lineField
                anchors.fill: parent
                visible: contentWidth <= width
                text: codeLine.line
                readOnly: true
                selectByMouse: true
                font: VornTokens.typography.mono
                color: VornTokens.semantic.textPrimary
                verticalAlignment: TextInput.AlignVCenter
            }
            Text {
                anchors.fill: parent
                visible: !lineField.visible
                text: codeLine.line
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: VornTokens.typography.mono
                color: VornTokens.semantic.textPrimary
                verticalAlignment: Text.AlignVCenter
            }
        }
        VornIconButton {
            objectName: "copyButton"
            systemImage: codeLine.model && codeLine.model.copied === codeLine.line ? "checkmark" : "doc.on.doc"
            label: codeLine.label
            onClicked: codeLine.model.copy(codeLine.line)
        }
    }
}
