import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// A button drawn as its text alone, in the accent colour: a quiet action beside a heading.
T.Button {
    id: control

    property string accessibleName: text

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(20, contentItem.implicitHeight + topPadding + bottomPadding)
    padding: 2
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        font.weight: Font.Medium
        color: VornTokens.semantic.accent
        opacity: control.down ? 0.6 : 1
    }
    background: Item {
        VornFocusRing { shown: control.visualFocus; cornerRadius: 4 }
    }
}
