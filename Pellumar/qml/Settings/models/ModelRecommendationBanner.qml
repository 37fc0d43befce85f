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

    // The chip and a column beside it by place, not a row layout: the title and message wrap to
    // the banner's width, and a layout within the group's, built a little each frame, can keep
    // the height it measured at an earlier width for good.
    Item {
        Layout.fillWidth: true
        Layout.margins: 16
        implicitWidth: chip.implicitWidth + 14 + Math.max(title.implicitWidth, message.implicitWidth)
        implicitHeight: Math.max(chip.height, texts.height)
        EngineGlyphChip {
            id: chip
            glyph: banner.recommendation ? banner.recommendation.glyph : ""
            iconSource: banner.recommendation ? banner.recommendation.iconSource : ""
            hue: banner.recommendation ? (VornTokens.dark ? banner.recommendation.darkHue : banner.recommendation.lightHue)
                                         : VornTokens.semantic.textSecondary
            ink: banner.recommendation ? (VornTokens.dark ? banner.recommendation.darkInk : banner.recommendation.lightInk)
                                         : VornTokens.semantic.textSecondary
            size: 40
        }
        Column {
            id: texts
            x: chip.width + 14
            width: Math.max(0, parent.width - x)
            spacing: 4
            Text {
                id: title
                width: parent.width
                // Whole pixels, as a layout gives it.
                height: Math.ceil(implicitHeight)
                text: banner.recommendation ? banner.recommendation.title : ""
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                Accessible.ignored: true
            }
            Text {
                id: message
                width: parent.width
                height: Math.ceil(implicitHeight)
                text: banner.recommendation ? banner.recommendation.message : ""
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
                Accessible.ignored: true
            }
        }
    }
}
