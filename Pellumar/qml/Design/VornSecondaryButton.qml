import QtQuick
import Pellumar.Design

// The muted text button of the other actions (and of the banner's action).
VornButtonShape {
    keycapKind: "muted"
    labelColor: VornTokens.semantic.textPrimary
}
