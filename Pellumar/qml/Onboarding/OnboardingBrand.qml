import QtQuick
import Pellumar.Design

// The brand lock-up of the first-run header: the mark and the product name, 8 apart.
Row {
    spacing: 8
    VornBrandMark { anchors.verticalCenter: parent.verticalCenter; size: 28 }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "Pellumar"
        font.pixelSize: 15
        font.bold: true
        color: VornTokens.semantic.textPrimary
    }
}
