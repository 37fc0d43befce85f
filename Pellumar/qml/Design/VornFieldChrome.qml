import QtQuick
import Pellumar.Design

// The box of the text fields: a raised fill with a strong border inside its outline.
Rectangle {
    radius: 8
    color: VornTokens.semantic.surfaceRaised
    border.width: 1
    border.color: VornTokens.semantic.borderStrong
}
