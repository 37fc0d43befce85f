import QtQuick
import Pellumar.Design

// The hairline between the rows of a panel.
FlatDivider {}
