import QtQuick
import Pellumar.Design

// The filled text button of a page's main action: light label on the solid keycap.
VornButtonShape {
    keycapKind: "solid"
    labelColor: VornTokens.semantic.textOnAccent
}
