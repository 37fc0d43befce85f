/*
 * Checks how the chosen language profile and the list of profiles to rotate through are kept as
 * JSON in a settings store, each under its own key. Writing raw bytes under those keys feeds the
 * loaders data that saving would not produce, and reading the bytes back shows what saving really
 * wrote. An unusable single profile is refused on saving and read as English, while in a list it
 * is just dropped. The step from one profile to the next needs no store: it works on a list and a
 * function that tells what is available.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageRotation.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "LanguageProfileOf.h"

namespace pellumar {
namespace {

using Mode = TranscriptionOutputMode;

// The keys are written out here, so renaming one in the code, which would lose the choices already
// stored under it, makes these tests fail.
const QString profileKey = QStringLiteral("Pellumar.languageProfile");
const QString rotationKey = QStringLiteral("Pellumar.languageRotation");

TEST(LanguagePreferences, ReadsWhatMayBeUsedAndEnglishOtherwise) {
  struct Case {
    QByteArray stored;
    LanguageProfile expected;
  };
  // Codes must match exactly, so "FR" ends as English while "fr" is accepted. A missing or unknown
  // mode is not filled in with a default: the French code is given up with it.
  const Case cases[] = {
      {R"({"inputLanguageCode":"fr","outputMode":"englishTranslation"})", profile("fr", Mode::englishTranslation)},
      {R"({"inputLanguageCode":"hi","outputMode":"latinScript"})", LanguageProfile::hinglish()},
      {R"({"inputLanguageCode":"auto","outputMode":"latinScript"})", profile("auto", Mode::latinScript)},
      {R"({"inputLanguageCode":"auto","outputMode":"englishTranslation"})", profile("auto", Mode::englishTranslation)},
      // Hindi in Devanagari is never a usable profile.
      {R"({"inputLanguageCode":"hi","outputMode":"spokenLanguage"})", LanguageProfile::english()},
      {R"({"inputLanguageCode":"xx","outputMode":"spokenLanguage"})", LanguageProfile::english()},
      {R"({"inputLanguageCode":"FR","outputMode":"spokenLanguage"})", LanguageProfile::english()},
      {R"({"inputLanguageCode":"fr"})", LanguageProfile::english()},
      {R"({"inputLanguageCode":"fr","outputMode":"translated"})", LanguageProfile::english()},
      {"{broken", LanguageProfile::english()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    InMemorySettingsStore store;
    store.setData(profileKey, c.stored);
    EXPECT_EQ(LanguagePreferences::load(store), c.expected);
    // True here while load gives English means that hasSavedProfile is no proof that the stored
    // bytes could be used.
    EXPECT_TRUE(LanguagePreferences::hasSavedProfile(store)) << "any stored data counts as a choice";
  }
}

TEST(LanguagePreferences, NothingStoredIsEnglish) {
  InMemorySettingsStore store;
  // load answers English both for a user who chose it and for one who never chose, and only
  // hasSavedProfile tells the two apart.
  EXPECT_EQ(LanguagePreferences::load(store), LanguageProfile::english());
  EXPECT_FALSE(LanguagePreferences::hasSavedProfile(store));
}

TEST(LanguagePreferences, SaveStoresOnlyUsableProfilesAndResetForgets) {
  InMemorySettingsStore store;
  LanguagePreferences::save(profile("de", Mode::latinScript), store);
  const auto stored = store.dataValue(profileKey);
  // The value is dereferenced below, so the test must stop here if nothing was stored.
  ASSERT_TRUE(stored);
  EXPECT_EQ(QJsonDocument::fromJson(*stored).object(),
            (QJsonObject{{"inputLanguageCode", "de"}, {"outputMode", "latinScript"}}));

  // A refused save must leave the German profile as it was, neither cleared nor replaced, hence
  // the comparison with the bytes read earlier. profile("hi") is refused because its default mode
  // is spokenLanguage, which means Hindi in Devanagari.
  for (const LanguageProfile& refused : {profile("hi"), profile("xx"), profile("en-US")}) {
    LanguagePreferences::save(refused, store);
    EXPECT_EQ(store.dataValue(profileKey), stored) << refused.id().toStdString();
  }
  // Automatic detection has no catalogue entry but may still be saved.
  LanguagePreferences::save(profile("auto"), store);
  EXPECT_EQ(LanguagePreferences::load(store), profile("auto"));

  LanguagePreferences::reset(store);
  // The key itself must be gone: an empty value left behind would still count as a saved choice.
  EXPECT_FALSE(store.contains(profileKey));
  EXPECT_EQ(LanguagePreferences::load(store), LanguageProfile::english());
}

TEST(LanguageRotation, NormalizeKeepsOrderAndDropsWhatCannotRotate) {
  // Seven profiles go in and four come out: "xx" is no known language, "hi" as spoken is not
  // usable, and the second "fr" repeats the first. French translated to English stays, because a
  // duplicate must have the same code and the same mode.
  const std::vector<LanguageProfile> input{profile("fr"), profile("xx"), profile("hi"), profile("fr"),
                                           LanguageProfile::hinglish(), profile("auto"),
                                           profile("fr", Mode::englishTranslation)};
  const std::vector<LanguageProfile> expected{profile("fr"), LanguageProfile::hinglish(), profile("auto"),
                                              profile("fr", Mode::englishTranslation)};
  EXPECT_EQ(LanguageRotation::normalized(input), expected);
  EXPECT_TRUE(LanguageRotation::normalized({}).empty());
}

TEST(LanguageRotation, NextWalksOnceAroundFromTheCurrentProfile) {
  const std::vector<LanguageProfile> rotation{profile("en"), profile("fr"), profile("de")};
  const auto all = [](const LanguageProfile&) { return true; };
  const auto notFrench = [](const LanguageProfile& p) { return p.inputLanguageCode != "fr"; };
  const auto none = [](const LanguageProfile&) { return false; };

  struct Case {
    const char* name;
    LanguageProfile current;
    std::vector<LanguageProfile> profiles;
    std::function<bool(const LanguageProfile&)> isAvailable;
    std::optional<LanguageProfile> expected;
  };
  // From "en" with French unavailable the walk passes "fr" and stops at "de"; from "de" it goes
  // round the end to "en". A current profile that is not in the list makes the walk begin at the
  // first entry itself, not after it. If only the current profile is left, the answer is empty
  // rather than that profile again, so a caller can tell that there is nothing to switch to.
  const Case cases[] = {
      {"after en", profile("en"), rotation, all, profile("fr")},
      {"wraps after de", profile("de"), rotation, all, profile("en")},
      {"skips unavailable", profile("en"), rotation, notFrench, profile("de")},
      {"only current", profile("en"), {profile("en")}, all, std::nullopt},
      {"nothing available", profile("en"), rotation, none, std::nullopt},
      {"current not in list starts at first", profile("es"), rotation, all, profile("en")},
      {"current not in list, first unavailable", profile("es"), {profile("fr"), profile("de")}, notFrench,
       profile("de")},
      {"current duplicated in list is skipped", profile("en"), {profile("en"), profile("xx"), profile("en")}, all,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageRotation::next(c.current, c.profiles, c.isAvailable), c.expected);
  }
}

TEST(LanguageRotation, NextOnAnEmptyRotationAsksNothing) {
  int asked = 0;
  const auto counting = [&](const LanguageProfile&) {
    ++asked;
    return true;
  };
  // Neither "xx" nor Hindi as spoken may rotate, so nothing is left after filtering and the
  // availability function must not be called at all.
  EXPECT_EQ(LanguageRotation::next(profile("en"), {profile("xx"), profile("hi")}, counting), std::nullopt);
  EXPECT_EQ(asked, 0);
}

TEST(LanguageRotationPreferences, StoresTheNormalisedListAndReadsItBack) {
  InMemorySettingsStore store;
  EXPECT_TRUE(LanguageRotationPreferences::load(store).empty());

  LanguageRotationPreferences::save({profile("fr"), profile("hi"), profile("fr"), profile("ja", Mode::latinScript)},
                                    store);
  // The size is taken from the raw JSON, before load could filter, so it proves that save already
  // drops "hi" and the second "fr".
  const QJsonArray stored = QJsonDocument::fromJson(*store.dataValue(rotationKey)).array();
  EXPECT_EQ(stored.size(), 2);
  EXPECT_EQ(LanguageRotationPreferences::load(store),
            (std::vector<LanguageProfile>{profile("fr"), profile("ja", Mode::latinScript)}));

  // Saving a list with nothing usable in it writes an empty array over the earlier one, so the old
  // rotation does not live on.
  LanguageRotationPreferences::save({profile("xx")}, store);
  EXPECT_EQ(*store.dataValue(rotationKey), "[]");
  EXPECT_TRUE(LanguageRotationPreferences::load(store).empty());
}

TEST(LanguageRotationPreferences, ReadsWrittenListsNormalisedAndBrokenOnesAsEmpty) {
  struct Case {
    QByteArray stored;
    std::vector<LanguageProfile> expected;
  };
  // An entry that can be read but not used is dropped alone: "hi" and the second "de" go, and one
  // "de" remains. An entry that cannot be read, such as "fr" without its mode, empties the whole
  // list, even the good "de" before it. A single object in place of an array is not taken as a
  // list of one.
  const Case cases[] = {
      {R"([{"inputLanguageCode":"de","outputMode":"spokenLanguage"},)"
       R"({"inputLanguageCode":"hi","outputMode":"spokenLanguage"},)"
       R"({"inputLanguageCode":"de","outputMode":"spokenLanguage"}])",
       {profile("de")}},
      {R"([{"inputLanguageCode":"de","outputMode":"spokenLanguage"},{"inputLanguageCode":"fr"}])", {}},
      {R"({"inputLanguageCode":"de","outputMode":"spokenLanguage"})", {}},
      {"[", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    InMemorySettingsStore store;
    store.setData(rotationKey, c.stored);
    EXPECT_EQ(LanguageRotationPreferences::load(store), c.expected);
  }
}

}  // namespace
}  // namespace pellumar
