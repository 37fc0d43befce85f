/*
 * Checks how the chosen engine is stored for each language profile. All choices share one
 * dictionary under preferenceKey, so save and clear have to change a single entry and keep the
 * others. The tests run against an in-memory store and cover damaged data, writers on several
 * threads and the migration of older choices.
 */
#include <gtest/gtest.h>

#include <QVariantMap>
#include <thread>

#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

#include "TestLanguageProfiles.h"

namespace pellumar {
namespace {

using namespace SelectedEnginePreferences;

TEST(SelectedEnginePreferencesTest, StoresOneEntryPerProfileUnderTheProfileIdentifier) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(load(english, defaults), std::nullopt);
  save(QStringLiteral("parakeet-tdt-v3"), english, defaults);
  save(QStringLiteral("whisper-large-v3-turbo"), german, defaults);
  EXPECT_EQ(load(english, defaults), QStringLiteral("parakeet-tdt-v3"));
  // An entry's key joins the profile's language code and its output mode with a hyphen, so the
  // same language in another mode would have its own entry.
  EXPECT_EQ(defaults.dictionaryValue(preferenceKey),
            (QVariantMap{{QStringLiteral("en-spokenLanguage"), QStringLiteral("parakeet-tdt-v3")},
                         {QStringLiteral("de-spokenLanguage"), QStringLiteral("whisper-large-v3-turbo")}}));
  clear(english, defaults);
  EXPECT_EQ(load(english, defaults), std::nullopt);
  EXPECT_EQ(load(german, defaults), QStringLiteral("whisper-large-v3-turbo"));
}

// One value of the wrong type makes the whole dictionary unreadable: the valid English entry is
// not returned either.
TEST(SelectedEnginePreferencesTest, MalformedDictionaryReadsAsNoSelectionAndIsReplacedOnSave) {
  InMemorySettingsStore defaults;
  const QVariantMap malformed{{QStringLiteral("en-spokenLanguage"), QStringLiteral("parakeet-tdt-v3")},
                              {QStringLiteral("de-spokenLanguage"), 3}};
  defaults.setDictionary(preferenceKey, malformed);
  EXPECT_EQ(load(english, defaults), std::nullopt);
  EXPECT_EQ(load(german, defaults), std::nullopt);
  clear(english, defaults);  // left alone
  EXPECT_EQ(defaults.dictionaryValue(preferenceKey), malformed);
  // Saving over a damaged dictionary starts from an empty one, so the English entry is gone
  // afterwards.
  save(QStringLiteral("apple-speech"), german, defaults);
  EXPECT_EQ(defaults.dictionaryValue(preferenceKey),
            (QVariantMap{{QStringLiteral("de-spokenLanguage"), QStringLiteral("apple-speech")}}));

  defaults.setString(preferenceKey, QStringLiteral("not a dictionary"));
  EXPECT_EQ(load(german, defaults), std::nullopt);
}

// Each save reads the dictionary, adds an entry and writes it back. If two threads could
// interleave those steps, one would overwrite the other's entry and the final count would fall
// below 400.
TEST(SelectedEnginePreferencesTest, ConcurrentWritersKeepEachOthersEntries) {
  InMemorySettingsStore defaults;
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    writers.emplace_back([&defaults, i] {
      for (int j = 0; j < 50; ++j) {
        // Each of the 8 × 50 saves uses its own language code, such as "l3-7", so no entry
        // replaces another.
        save(QStringLiteral("engine"), {QStringLiteral("l%1-%2").arg(i).arg(j), TranscriptionOutputMode::spokenLanguage},
             defaults);
      }
    });
  }
  // All threads must be joined before the count is read, and before the vector is destroyed, since
  // destroying a joinable std::thread ends the program.
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(defaults.dictionaryValue(preferenceKey)->size(), 400);
}

TEST(SelectedEnginePreferencesTest, MigrationRewritesOutdatedChoicesOnce) {
  struct Case {
    std::optional<QString> stored;
    std::optional<QString> legacyModel;
    // True when the migration changed the stored choice.
    bool answer;
    std::optional<QString> after;
  };
  // A stored choice that is still valid wins over the legacy model. The legacy model is used only
  // when nothing is stored, and then only if the catalogue knows it.
  const Case cases[] = {
      {QStringLiteral("hindi2hinglish-apex"), std::nullopt, true, QStringLiteral("whisper-large-v3-turbo")},
      {QStringLiteral("whisper"), std::nullopt, true, QStringLiteral("whisper-large-v3-turbo")},
      {QStringLiteral("whisper-small-q8"), QStringLiteral("whisper-large-v3"), false, QStringLiteral("whisper-small-q8")},
      {std::nullopt, QStringLiteral("whisper-small-q8"), true, QStringLiteral("whisper-small-q8")},
      {std::nullopt, QStringLiteral("not-a-catalogue-model"), false, std::nullopt},
      {std::nullopt, std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore defaults;
    if (c.stored) save(*c.stored, english, defaults);
    if (c.legacyModel) defaults.setString(QStringLiteral("Pellumar.selectedModelID"), *c.legacyModel);
    const std::string label = c.stored.value_or(c.legacyModel.value_or(QStringLiteral("-"))).toStdString();
    EXPECT_EQ(migrateLegacyWhisperSelectionIfNeeded(english, defaults), c.answer) << label;
    EXPECT_EQ(load(english, defaults), c.after) << label;
    EXPECT_FALSE(migrateLegacyWhisperSelectionIfNeeded(english, defaults)) << label;  // run again
    // The legacy value is read but neither removed nor rewritten.
    EXPECT_EQ(defaults.stringValue(QStringLiteral("Pellumar.selectedModelID")), c.legacyModel) << label;
  }
}

}  // namespace
}  // namespace pellumar
