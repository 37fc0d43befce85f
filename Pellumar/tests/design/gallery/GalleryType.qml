import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The twelve text styles, and the display face of the first-run titles.
Item {
    readonly property var styles: ["pageTitle", "sectionTitle", "body", "bodyStrong", "caption", "captionStrong",
                                   "button", "mono", "eyebrow", "badge", "navRow", "navRowSelected"]

    implicitWidth: 640
    implicitHeight: column.implicitHeight + 48

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 10

        Repeater {
            model: parent.parent.styles
            delegate: RowLayout {
                required property string modelData
                spacing: 16
                Text {
                    Layout.preferredWidth: 130
                    text: modelData
                    font: VornTokens.typography.mono
                    color: VornTokens.semantic.textTertiary
                }
                Text {
                    Layout.fillWidth: true
                    text: "Dictate anywhere, 0123456789"
                    font: VornTokens.typography[modelData]
                    color: VornTokens.semantic.textPrimary
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: VornTokens.flat.divider }

        Text {
            text: "Welcome to Pellumar"
            font.family: VornTokens.displayFamily
            font.pixelSize: 34
            font.weight: Font.Bold
            font.letterSpacing: -0.35
            color: VornTokens.semantic.textPrimary
        }
        Text {
            text: "Choose your microphone"
            font.family: VornTokens.displayFamily
            font.pixelSize: 28
            font.weight: Font.Bold
            color: VornTokens.semantic.textPrimary
        }
        Text {
            text: VornTokens.urbanistRegistered ? "Urbanist is registered" : "Urbanist is not registered: the interface font stands in"
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
    }
}
