import QtQuick
import Pellumar.Overlay
import QtQuick.Layouts
import Pellumar.Design

// An error: the warning symbol and the whole message, wrapped over as many lines as the capsule
// grew for, and the button of the one step that helps with it when there is one.
RowLayout {
    id: row

    property QtObject view

    spacing: 9

    VornSymbol {
        symbol: "exclamationmark.triangle.fill"
        size: 13
        color: VornTokens.semantic.danger
        Layout.alignment: Qt.AlignVCenter
    }
    Text {
        objectName: "errorMessage"
        text: row.view.errorMessage
        font.pixelSize: 11
        font.weight: Font.Medium
        color: VornTokens.semantic.textPrimary
        wrapMode: Text.Wrap
        elide: Text.ElideRight
        maximumLineCount: row.view.errorLineCount
        lineHeightMode: Text.FixedHeight
        lineHeight: row.view.errorLineHeight
        verticalAlignment: Text.AlignVCenter
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    VornSecondaryButton {
        objectName: "errorActionButton"
        visible: row.view.errorActionTitle !== ""
        text: row.view.errorActionTitle
        faceHeight: 26
        Layout.preferredWidth: row.view.errorActionWidth
        Layout.alignment: Qt.AlignVCenter
        onClicked: row.view.performErrorAction()
    }
    Item { Layout.preferredWidth: 6 }
}
