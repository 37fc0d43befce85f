#include <gtest/gtest.h>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

using Mode = TranscriptionOutputMode;

VerifiedModel catalogue(const char* id) { return *VerifiedModelCatalog::model(QString::fromLatin1(id)); }

LanguageProfile profile(const char* code, Mode mode = Mode::spokenLanguage) {
  return LanguageProfile{QString::fromLatin1(code), mode};
}

VerifiedModel hinglishCurrent() {
  // No Hinglish model is offered any more; a current one stands in for a future download.
  VerifiedModel model = catalogue("hindi2hinglish-apex");
  model.id = "hinglish-current";
  return model;
}

TEST(ModelProfileTransition, SelectingAModelPicksAProfileThatFits) {
  const auto englishModel = catalogue("whisper-distil-large-v3");
  const auto multilingual = catalogue("whisper-large-v3-turbo");
  const auto hinglish = catalogue("hindi2hinglish-prime");

  EXPECT_EQ(ModelProfileTransition::profileForSelecting(englishModel, profile("en", Mode::englishTranslation)),
            profile("en", Mode::englishTranslation));
  EXPECT_EQ(ModelProfileTransition::profileForSelecting(englishModel, profile("de")), LanguageProfile::english());
  EXPECT_EQ(ModelProfileTransition::profileForSelecting(multilingual, profile("de", Mode::latinScript)),
            profile("de", Mode::latinScript));
  EXPECT_EQ(ModelProfileTransition::profileForSelecting(hinglish, profile("hi")), LanguageProfile::hinglish());
  EXPECT_EQ(ModelProfileTransition::profileForSelecting(hinglish, LanguageProfile::hinglish()), LanguageProfile::hinglish());
}

TEST(ModelProfileTransition, ChangingTheProfilePicksAnInstalledModel) {
  const auto turbo = catalogue("whisper-large-v3-turbo");
  const auto small = catalogue("whisper-small-q8");
  const auto distil = catalogue("whisper-distil-large-v3");
  const auto retiredHinglish = catalogue("hindi2hinglish-apex");
  const auto retiredMultilingual = catalogue("whisper-base-multilingual");
  const auto current = hinglishCurrent();

  struct Case {
    const char* name;
    LanguageProfile profile;
    std::optional<VerifiedModel> currentModel;
    std::vector<VerifiedModel> installed;
    std::optional<QString> recommended;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {"hinglish prefers a current hinglish model", LanguageProfile::hinglish(), turbo, {turbo, current}, std::nullopt,
       "hinglish-current"},
      {"a retired hinglish model does not displace the current one", LanguageProfile::hinglish(), turbo,
       {turbo, retiredHinglish}, std::nullopt, "whisper-large-v3-turbo"},
      {"current model kept when it fits", profile("de"), small, {turbo, small}, "whisper-large-v3-turbo",
       "whisper-small-q8"},
      {"current model no longer installed", profile("de"), small, {turbo}, std::nullopt, "whisper-large-v3-turbo"},
      {"recommended when installed", profile("fr"), distil, {small, turbo, distil}, "whisper-large-v3-turbo",
       "whisper-large-v3-turbo"},
      {"recommended not installed", profile("fr"), distil, {distil, small, turbo}, "whisper-large-v3",
       "whisper-small-q8"},
      {"retired recommendation skipped", profile("fr"), std::nullopt, {retiredMultilingual, turbo},
       "whisper-base-multilingual", "whisper-large-v3-turbo"},
      {"only retired models fit", profile("fr"), distil, {distil, retiredMultilingual}, std::nullopt,
       "whisper-base-multilingual"},
      {"nothing fits", profile("fr"), distil, {distil}, "whisper-large-v3", std::nullopt},
      {"a retired current model is kept", profile("fr"), retiredMultilingual, {turbo, retiredMultilingual},
       std::nullopt, "whisper-base-multilingual"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto chosen =
        ModelProfileTransition::modelForSelecting(c.profile, c.currentModel, c.installed, c.recommended);
    EXPECT_EQ(chosen ? std::optional<QString>(chosen->id) : std::nullopt, c.expected);
  }
}

TEST(ModelProfileTransition, MessagesAndBadges) {
  const auto englishModel = catalogue("whisper-distil-large-v3");
  const auto multilingual = catalogue("whisper-large-v3-turbo");
  const auto hinglish = catalogue("hindi2hinglish-prime");
  const auto french = profile("fr");

  EXPECT_EQ(ModelProfileTransition::unavailableMessage(french),
            french.displayName(std::nullopt) + " needs a speech model that writes it. Download one in Models.");
  EXPECT_EQ(ModelProfileTransition::unavailableMessage(LanguageProfile::hinglish()), "Rezazaza Zavuz is retired.");

  EXPECT_EQ(ModelProfileTransition::incompatibilityBadge(englishModel, french), "English only");
  EXPECT_EQ(ModelProfileTransition::incompatibilityBadge(englishModel, profile("en", Mode::englishTranslation)),
            std::nullopt);
  EXPECT_EQ(ModelProfileTransition::incompatibilityBadge(hinglish, profile("hi")), "Hinglish only");
  EXPECT_EQ(ModelProfileTransition::incompatibilityBadge(hinglish, LanguageProfile::hinglish()), std::nullopt);
  EXPECT_EQ(ModelProfileTransition::incompatibilityBadge(multilingual, french), std::nullopt);

  EXPECT_EQ(ModelProfileTransition::incompatibleSelectionMessage(hinglish, french),
            "Rezazaza Zavuz is available only with the Hinglish profile.");
  EXPECT_EQ(ModelProfileTransition::incompatibleSelectionMessage(englishModel, LanguageProfile::hinglish()),
            "Distil-Whisper Large V3 is not designed for Hinglish. Choose a different language profile first.");
  EXPECT_EQ(ModelProfileTransition::incompatibleSelectionMessage(englishModel, french),
            "Distil-Whisper Large V3 is not compatible with " + french.displayName(std::nullopt) + ".");
}

struct PrepareFailure {
  QString reason;
};

TEST(ModelProfileTransition, CommitsOnlyAfterASuccessfulPreparation) {
  InMemorySettingsStore defaults;
  const auto turbo = catalogue("whisper-large-v3-turbo");
  const auto small = catalogue("whisper-small-q8");
  ModelSelectionPreferences::save(small, defaults);
  LanguagePreferences::save(profile("de"), defaults);

  auto failed = ModelProfileTransition::prepareAndCommit(turbo, profile("fr"), defaults, [] {
    return Expected<int, PrepareFailure>(unexpected(PrepareFailure{"engine failed"}));
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().reason, "engine failed");
  EXPECT_EQ(defaults.stringValue("Pellumar.selectedModelID"), "whisper-small-q8");
  EXPECT_EQ(LanguagePreferences::load(defaults), profile("de"));

  auto done = ModelProfileTransition::prepareAndCommit(turbo, profile("fr"), defaults,
                                                       [] { return Expected<int, PrepareFailure>(42); });
  ASSERT_TRUE(done);
  EXPECT_EQ(*done, 42);
  EXPECT_EQ(defaults.stringValue("Pellumar.selectedModelID"), "whisper-large-v3-turbo");
  EXPECT_EQ(LanguagePreferences::load(defaults), profile("fr"));
}

}  // namespace
}  // namespace pellumar
