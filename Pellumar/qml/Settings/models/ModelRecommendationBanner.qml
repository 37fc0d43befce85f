import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The voice model the page recommends for the dictation language: its brand chip, one line
// naming it and why. Read as one element.
FlatGroup {
    id: banner

    // {glyph, iconSource, lightHue, darkHue, lightInk, darkInk, title, message}
    property var recommendation

    objectName: "recommendationBanner"
    Accessible.role: Accessible.StaticText
    Accessible.name: recommendation ? recommendation.title + ". " + recommendation.message : ""

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        spacing: 14
        EngineGlyphChip {
            Layout.alignment: Qt.AlignTop
            glyph: banner.recommendation ? banner.recommendation.glyph : ""
            iconSource: banner.recommendation ? banner.recommendation.iconSource : ""
            hue: banner.recommendation ? (VornTokens.dark ? banner.recommendation.darkHue : banner.recommendation.lightHue)
                                         : VornTokens.semantic.textSecondary
            ink: banner.recommendation ? (VornTokens.dark ? banner.recommendation.darkInk : banner.recommendation.lightInk)
                                         : VornTokens.semantic.textSecondary
            size: 40
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: banner.recommendation ? banner.recommendation.title : ""
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                Accessible.ignored: true
            }
            Text {
                Layout.fillWidth: true
                text: banner.recommendation ? banner.recommendation.message : ""
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                Accessible.ignored: true
            }
        }
    }
}
