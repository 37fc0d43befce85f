/*
 * Checks what the models page derives from the language profile: the banner that recommends one
 * voice model, and the language settings with their note on translation. The inputs come from
 * on(), which takes a memory size and a profile and installs nothing. The profile rules work
 * without inputs: spokenLanguageSelection() turns a profile into a value of the picker,
 * profileForSpokenLanguage() turns a choice back into a profile, and profileForTranslation()
 * changes the output mode. Hindi is the exception that runs through them, since its spoken form is
 * kept as Hinglish.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "screens/models/ModelsPageContent.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using namespace ModelsPageRules;
using Mode = TranscriptionOutputMode;

// The first factor makes the product 64 bits wide, and the sizes below need that: 16 * GiB is
// 17,179,869,184, more than 32 bits can hold.
constexpr quint64 GiB = 1024ULL * 1024 * 1024;

// The other hardware values stay fixed, so a difference between two cases comes from the memory or
// the profile.
ModelsPageInputs on(quint64 memory, LanguageProfile profile) {
  ModelsPageInputs inputs;
  inputs.whisperModels = VerifiedModelCatalog::allModels();
  inputs.languageProfile = std::move(profile);
  inputs.hardware = HardwareProfile(memory, 8, QStringLiteral("x86_64"), 0);
  return inputs;
}

// The recommended card's title, or "none".
QString named(const ModelsPageInputs& inputs) {
  const auto banner = recommendation(inputs);
  return banner ? banner->title : QStringLiteral("none");
}

// For English the limit of 12 GiB is included: 12 * GiB gets the banner and one byte less does
// not. French gets the same model at 4 GiB, so the limit belongs to the rule for the language and
// not to the model.
TEST(ModelsPageRecommendation, OnlyAModelThatRunsHereIsNamed) {
  const QString french = LanguageCatalog::language(QStringLiteral("fr"))->localizedName(std::nullopt);
  struct Case {
    const char* name;
    quint64 memory;
    LanguageProfile profile;
    QString title;
  } cases[] = {
      // Neither Tavrino Quenby nor Parakeet Ultra runs here: the best Whisper model that does.
      {"English at 12 GiB", 12 * GiB, LanguageProfile::english(), "For English, Pellumar recommends Whisper Large v3 Turbo"},
      {"English just under 12 GiB", 12 * GiB - 1, LanguageProfile::english(), "none"},
      {"English at 8 GiB", 8 * GiB, LanguageProfile::english(), "none"},
      {"French on any machine", 4 * GiB, {"fr", Mode::spokenLanguage}, "For " + french + ", Pellumar recommends Whisper Large v3 Turbo"},
      {"French translated into English", 16 * GiB, {"fr", Mode::englishTranslation}, "none"},
      {"automatic detection", 16 * GiB, {"auto", Mode::spokenLanguage}, "none"},
      {"Hinglish", 16 * GiB, LanguageProfile::hinglish(), "none"},
      {"a language outside the Parakeet set", 16 * GiB, {"ja", Mode::spokenLanguage}, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(named(on(c.memory, c.profile)), c.title);
  }
}

TEST(ModelsPageRecommendation, TheBannerCarriesTheNamedCardsBrand) {
  const auto banner = recommendation(on(16 * GiB, LanguageProfile::english()));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->cardID, EngineIdentifiers::whisperLargeV3Turbo);
  EXPECT_EQ(banner->glyph, ModelBrand::whisper);
  EXPECT_EQ(banner->message, QStringLiteral("It runs entirely on this computer. You only need one voice model. The rest are "
                                            "there if you want to compare."));
}

TEST(ModelsPageRecommendation, ThePreferredModelIsNamedWhereItRuns) {
  // A run whose runners include the preferred engines (here, by listing them as loadable models).
  auto inputs = on(16 * GiB, LanguageProfile::english());
  for (const QString& id : {EngineIdentifiers::tavrinoQuenbyCoreML, EngineIdentifiers::parakeetUltra}) {
    // Copies the first entry and changes nothing but its id; through a reference the catalogue's
    // own entry in these inputs would be renamed. The id is enough for the engine to count as one
    // that runs here.
    VerifiedModel model = inputs.whisperModels.front();
    model.id = id;
    inputs.whisperModels.push_back(model);
  }
  const auto english = recommendation(inputs);
  ASSERT_TRUE(english);
  EXPECT_EQ(english->title, QStringLiteral("For English, Pellumar recommends Tavrino Quenby"));
  EXPECT_EQ(english->glyph, ModelBrand::tavrino);
  // The same models stay loaded and only the profile changes, so the switch from Tavrino Quenby to
  // Parakeet Ultra comes from the language.
  inputs.languageProfile = {QStringLiteral("de"), Mode::spokenLanguage};
  const auto german = recommendation(inputs);
  ASSERT_TRUE(german);
  EXPECT_EQ(german->glyph, ModelBrand::nvidia);
  EXPECT_TRUE(german->title.endsWith(QStringLiteral(", Pellumar recommends Parakeet Ultra")));
  EXPECT_TRUE(german->message.startsWith(QStringLiteral("It hears 25 European languages")));
}

TEST(ModelsPageRecommendation, NoBannerWhenNothingCanRunHere) {
  auto inputs = on(16 * GiB, LanguageProfile::english());
  // English at 16 GiB would otherwise get Whisper Large v3 Turbo. With no loadable model left that
  // choice goes too, and the result is empty.
  inputs.whisperModels.clear();
  EXPECT_EQ(recommendation(inputs), std::nullopt);
}

TEST(ModelsPageLanguage, TheOptionsFollowTheCatalogueWithHindiAsHinglish) {
  const auto& options = spokenLanguageOptions();
  const auto& languages = LanguageCatalog::languages();
  // Stops before the loop when the sizes differ, since i indexes both lists.
  ASSERT_EQ(options.size(), languages.size());
  for (size_t i = 0; i < options.size(); ++i) {
    if (languages[i].code == QLatin1String("hi")) {
      EXPECT_EQ(options[i].value, QStringLiteral("hinglish"));
      EXPECT_EQ(options[i].title, QStringLiteral("Hinglish"));
    } else {
      EXPECT_EQ(options[i].value, languages[i].code);
      EXPECT_EQ(options[i].title, languages[i].localizedName(std::nullopt));
    }
  }
}

TEST(ModelsPageLanguage, ThePickersChoiceAndWhatItStores) {
  EXPECT_EQ(spokenLanguageSelection(LanguageProfile::hinglish()), QStringLiteral("hinglish"));
  EXPECT_EQ(spokenLanguageSelection({"auto", Mode::spokenLanguage}), QStringLiteral("en")) << "automatic has no choice";
  EXPECT_EQ(spokenLanguageSelection({"fr", Mode::englishTranslation}), QStringLiteral("fr"));

  // Both values lead to the same profile, so the plain code hi ends as Hinglish just as the
  // picker's own value does.
  EXPECT_EQ(profileForSpokenLanguage(QStringLiteral("hinglish")), LanguageProfile::hinglish());
  EXPECT_EQ(profileForSpokenLanguage(QStringLiteral("hi")), LanguageProfile::hinglish());
  EXPECT_EQ(profileForSpokenLanguage(QStringLiteral("de")), (LanguageProfile{"de", Mode::spokenLanguage}))
      << "choosing a language turns translation off";
}

TEST(ModelsPageLanguage, TheTranslationSwitchKeepsTheLanguage) {
  struct Case {
    const char* name;
    LanguageProfile from;
    bool on;
    LanguageProfile to;
  } cases[] = {
      {"French on", {"fr", Mode::spokenLanguage}, true, {"fr", Mode::englishTranslation}},
      {"French off", {"fr", Mode::englishTranslation}, false, {"fr", Mode::spokenLanguage}},
      {"Hinglish on", LanguageProfile::hinglish(), true, {"hi", Mode::englishTranslation}},
      // Hindi as spoken is never kept and would come back as English after a restart.
      {"Hindi off is Hinglish again", {"hi", Mode::englishTranslation}, false, LanguageProfile::hinglish()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Hinglish switched on becomes hi with translation, and that switched off becomes Hinglish
    // again, so turning the switch on and off ends where it began.
    EXPECT_EQ(profileForTranslation(c.from, c.on), c.to);
  }
}

TEST(ModelsPageLanguage, TheTranslationNoteNamesTheFirstInstalledTranslatingModel) {
  auto inputs = on(16 * GiB, LanguageProfile::english());
  EXPECT_EQ(translationNote(inputs),
            QStringLiteral("Needs Whisper Small or larger. Until one is available, dictations stay in the spoken language."));
  // Both of these models translate, and the tiny one is written first here, yet the note must name
  // whisper-small-q8.
  inputs.installedModelIDs = {QStringLiteral("whisper-tiny-multilingual"), QStringLiteral("whisper-small-q8")};
  const auto small = VerifiedModelCatalog::model(QStringLiteral("whisper-small-q8"));
  ASSERT_TRUE(small);
  EXPECT_EQ(translationNote(inputs), "Translates on this computer with " + small->displayName + ", fully offline.")
      << "the earlier of the two in the translating order";
  inputs.installedModelIDs = {QStringLiteral("whisper-distil-large-v3")};
  EXPECT_TRUE(translationNote(inputs).startsWith(QStringLiteral("Needs"))) << "an English-only model does not translate";
}

TEST(ModelsPageLanguage, ThePageShowsTheProfile) {
  // French translated at 16 GiB is also a case of the recommendation table above, with no model
  // named, and the whole page must agree with it.
  const auto page = evaluate(on(16 * GiB, {"fr", Mode::englishTranslation}));
  EXPECT_EQ(page.language.spokenLanguage, QStringLiteral("fr"));
  EXPECT_TRUE(page.language.translatesToEnglish);
  EXPECT_EQ(page.recommendation, std::nullopt);
}

}  // namespace
}  // namespace pellumar::app
