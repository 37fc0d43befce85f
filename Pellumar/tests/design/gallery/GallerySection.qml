import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A titled block of a gallery page.
ColumnLayout {
    property string title: ""
    default property alias content: body.data

    spacing: 8

    Text {
        text: parent.title
        font: VornTokens.typography.eyebrow
        color: VornTokens.semantic.textTertiary
    }
    Flow {
        id: body
        Layout.fillWidth: true
        Layout.preferredWidth: implicitWidth
        spacing: 12
    }
}
