/*
 * Checks the brand table and the model card list against what the screens are given to draw. The
 * brand tests follow a brand from its raw text to its symbol and hue, then to the map of a mark,
 * whose colours are compared with the typed values for the same appearance. The contrast test
 * rebuilds the chips by compositing translucent colours and holds each initial's ink to the
 * minimum for body text. The tests share no fixture and change nothing, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QVariantMap>
#include <utility>
#include <vector>

#include "screens/models/EngineCardSpec.h"
#include "screens/models/ModelBrand.h"
#include "screens/brand/ModelBrandMark.h"
#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

TEST(ModelBrand, RawValuesRoundTripAndUnknownTextsNameNoBrand) {
  // Walking the whole list means that a brand added to it whose text does not parse back to the
  // same brand fails here.
  for (const ModelBrand brand : ModelBrands::allCases) EXPECT_EQ(ModelBrands::fromString(ModelBrands::toString(brand)), brand);
  EXPECT_EQ(ModelBrands::toString(ModelBrand::nimbra), QStringLiteral("nimbra"));
  // The lookup must not fold case: with its capital this text names no brand, although there is a
  // ModelBrand::nvidia.
  EXPECT_EQ(ModelBrands::fromString(QStringLiteral("Nvidia")), std::nullopt);
}

TEST(ModelBrand, FamiliesThatShareAMarkDrawTheSameSymbolInTheSameColour) {
  EXPECT_EQ(ModelBrands::symbol(ModelBrand::yarrik), ModelBrands::symbol(ModelBrand::cavrel));
  // Symbol and hue are looked up separately, so a shared mark needs both to agree.
  EXPECT_EQ(ModelBrands::hue(ModelBrand::yarrik), ModelBrands::hue(ModelBrand::cavrel));
  EXPECT_EQ(ModelBrands::hue(ModelBrand::tavrino), VornDesign::Insights::amber);
  EXPECT_EQ(ModelBrands::symbol(ModelBrand::nimbra), QStringLiteral("bubble.left.fill"));
  // Two unrelated brands must differ, or the equalities above could pass with one hue for
  // everything.
  EXPECT_NE(ModelBrands::hue(ModelBrand::morrin), ModelBrands::hue(ModelBrand::ondrel));
}

TEST(ModelBrand, AMarkCarriesItsHueForEitherAppearance) {
  for (const ModelBrand brand : {ModelBrand::whisper, ModelBrand::system, ModelBrand::nvidia}) {
    const QVariantMap mark = ModelBrands::mark(brand);
    for (const auto& [key, appearance] : {std::pair{"lightHue", Appearance::light}, std::pair{"darkHue", Appearance::dark}}) {
      const VornColor expected = ModelBrands::hue(brand).resolved(appearance);
      // A key missing from the map would give an invalid QColor, whose rgb() is black, so the
      // comparison below fails for any hue that is not black.
      const QColor drawn = mark.value(QString::fromLatin1(key)).value<QColor>();
      EXPECT_EQ(drawn.rgb(), QColor::fromRgbF(static_cast<float>(expected.red), static_cast<float>(expected.green),
                                              static_cast<float>(expected.blue)).rgb())
          << ModelBrands::toString(brand).toStdString() << " " << key;
    }
  }
  // The grey of a brand without a colour of its own is the secondary text of the window it is in.
  EXPECT_NE(ModelBrands::mark(ModelBrand::whisper).value(QStringLiteral("lightHue")),
            ModelBrands::mark(ModelBrand::whisper).value(QStringLiteral("darkHue")));
}

// A brand's initial is text on its chip (the hue at 0.18 over a group's row on the window, or over a
// plain surface): it reads at 4.5:1 in both appearances. A hue that already reads is kept; the deep
// blue of Meta's mark in the dark, and the bright hues in the light, did not.
TEST(ModelBrand, EveryBrandsInitialReadsOnItsChipInBothAppearances) {
  // The layers are composited from the back forward: the tint over the base makes the window, then
  // the group fill over that window makes the row. The plain surface is the second ground.
  const auto grounds = [](Appearance appearance) {
    const VornColor window = ContrastRatio::composited(VornDesign::Glass::windowTint.resolved(appearance),
                                                       VornDesign::Primitive::base.resolved(appearance));
    return std::vector<VornColor>{ContrastRatio::composited(VornDesign::Flat::groupFill.resolved(appearance), window),
                                  VornDesign::Semantic::surface.resolved(appearance)};
  };
  for (const ModelBrand brand : ModelBrands::allCases) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
      const VornColor hue = ModelBrands::hue(brand).resolved(appearance);
      const VornColor ink = ModelBrands::initialInk(brand, appearance);
      bool hueReads = true;
      for (const VornColor& ground : grounds(appearance)) {
        // The chip is tinted with the brand's hue even where the ink is another colour, so ink and
        // hue are measured against the same chip.
        const VornColor chip = ContrastRatio::composited(hue.withOpacity(ModelBrands::chipTintOpacity), ground);
        EXPECT_GE(ContrastRatio::between(ink, chip), ContrastRatio::bodyTextMinimum)
            << ModelBrands::toString(brand).toStdString() << (appearance == Appearance::dark ? " dark" : " light");
        // One failing ground is enough to rule the hue out. With contrasts of 5.0 on the row and
        // 4.2 on the surface, hueReads ends false and the ink has to differ from the hue.
        hueReads = hueReads && ContrastRatio::between(hue, chip) >= ContrastRatio::bodyTextMinimum;
      }
      // This works in both directions: a hue that reads on both grounds must be kept exactly, and
      // one that does not must be replaced. It stands after the inner loop because the verdict
      // needs both grounds.
      EXPECT_EQ(ink == hue, hueReads) << ModelBrands::toString(brand).toStdString();
    }
  }
  // Shows that a hue which does not read really occurs. The opacity is written out here, so this
  // check does not follow a change to chipTintOpacity.
  const VornColor metaInDark = ModelBrands::hue(ModelBrand::meta).resolved(Appearance::dark);
  EXPECT_LT(ContrastRatio::between(metaInDark, ContrastRatio::composited(metaInDark.withOpacity(0.18),
                                                                         VornDesign::Semantic::surface.resolved(Appearance::dark))),
            ContrastRatio::bodyTextMinimum);
  EXPECT_EQ(ModelBrands::initialInk(ModelBrand::whisper, Appearance::dark),
            VornDesign::Semantic::textSecondary.resolved(Appearance::dark));
  // The mark hands the screens the ink beside the hue.
  const QColor drawn = ModelBrands::mark(ModelBrand::meta).value(QStringLiteral("darkInk")).value<QColor>();
  const VornColor ink = ModelBrands::initialInk(ModelBrand::meta, Appearance::dark);
  EXPECT_EQ(drawn.rgb(), QColor::fromRgbF(static_cast<float>(ink.red), static_cast<float>(ink.green),
                                          static_cast<float>(ink.blue)).rgb());
}

TEST(ModelBrand, TheBrandOfAnEngineComesFromItsCardThenFromTheWhisperCatalogue) {
  // A missing id and an unknown one both end without a brand, not with a default one.
  struct Case {
    std::optional<QString> id;
    std::optional<ModelBrand> brand;
  } cases[] = {
      {std::nullopt, std::nullopt},
      {EngineIdentifiers::whisper, ModelBrand::whisper},
      {EngineIdentifiers::cohereTranscribe, ModelBrand::cohere},
      {EngineIdentifiers::tavrinoQuenbyCoreML, ModelBrand::tavrino},
      // A catalogue model without a card of its own.
      {EngineIdentifiers::hinglishApex, ModelBrand::whisper},
      {QStringLiteral("no-such-engine"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelBrands::speechEngine(c.id), c.brand) << qPrintable(c.id.value_or("none"));
}

TEST(EngineCardSpec, TheCatalogueListsTheFormattingModelsThenTheVoices) {
  const auto& cards = EngineCardSpec::picker();
  // This stops the test on a wrong count, because front(), back() and the index below need a
  // filled list.
  ASSERT_EQ(cards.size(), 25u);
  QSet<QString> ids;
  // A set drops repeats, so one id used twice would leave 24 entries for 25 cards.
  for (const auto& card : cards) ids.insert(card.id);
  EXPECT_EQ(ids.size(), 25) << "identity is the id, which is unique";
  EXPECT_EQ(cards.front().id, QStringLiteral("apple-intelligence"));
  // The formatting cards come first, so their count is also the index of the first voice. Adding a
  // formatting card without raising the count would make this index land on the wrong card.
  EXPECT_EQ(cards[EngineCardSpec::formattingCardCount].id, EngineIdentifiers::systemSpeech);
  EXPECT_EQ(cards.back().id, EngineIdentifiers::whisperSmall);
  for (const auto& card : cards) {
    EXPECT_FALSE(card.comingSoon) << qPrintable(card.id);
    // The equality binds both ways: a built-in card must carry the system glyph, and no other card
    // may.
    EXPECT_EQ(card.builtIn, card.glyph == ModelBrand::system) << qPrintable(card.id);
    EXPECT_FALSE(card.summary.contains(QStringLiteral("this Mac"))) << qPrintable(card.id);
    // What runs here is told for this computer; only the cards of macOS's own parts, which no
    // screen here lists, name it.
    if (!card.builtIn) {
      EXPECT_FALSE(card.summary.contains(QStringLiteral("Apple"))) << qPrintable(card.id);
      EXPECT_FALSE(card.summary.contains(QStringLiteral("macOS"))) << qPrintable(card.id);
      EXPECT_FALSE(card.summary.contains(QStringLiteral("Neural Engine"))) << qPrintable(card.id);
    }
  }
  // Real time follows the flag, not the summary's wording.
  const auto card = [&](const QString& id) { return *std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.id == id; }); };
  EXPECT_FALSE(card(EngineIdentifiers::parakeetUltra).realtime);
  EXPECT_TRUE(card(EngineIdentifiers::systemSpeech).realtime);
  EXPECT_EQ(card(QStringLiteral("vorn-polish-v32-4bit")).badge, QStringLiteral("Legacy"));
  // A card without a badge holds no value, which is not the same as an empty text.
  EXPECT_EQ(card(EngineIdentifiers::qwen3ASR).badge, std::nullopt);
  // Addresses are compared, not contents: a list rebuilt with equal cards would fail.
  EXPECT_EQ(&EngineCardSpec::picker(), &cards) << "built once";
}

}  // namespace
}  // namespace pellumar::app
