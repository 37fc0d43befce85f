/*
 * Checks which sound cue, if any, a change of dictation phase plays, and how the sound settings
 * are read from a store. The transitions are compared cell by cell with a character table. The
 * preferences go through an in-memory store, where missing, unknown or out-of-range values must
 * still give a usable setting.
 */
#include <gtest/gtest.h>

#include <limits>

#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/core/dictation/DictationSoundTransitions.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

TEST(DictationSoundTransitions, TheWholeTable) {
  // The position in this array is both the row and the column index of the table below, so the two
  // must be reordered together.
  const DictationPhase phases[] = {DictationPhase::idle(),     DictationPhase::listening(), DictationPhase::transcribing(),
                                   DictationPhase::reviewing(), DictationPhase::inserting(), DictationPhase::success(),
                                   DictationPhase::error(QStringLiteral("A"))};
  // Rows: from; columns: to, in the order above. '-' plays nothing.
  const char* table[] = {
      "-s----e",  // idle
      "p-p---e",  // listening
      "-s---de",  // transcribing
      "-s---de",  // reviewing
      "-s---de",  // inserting
      "-s----e",  // success
      "-s-----",  // error, to the same error
  };
  // Turns a cue into its table character, so that a mismatch prints as two letters next to the
  // phase indices.
  auto symbol = [](std::optional<DictationSoundCue> cue) {
    if (!cue) return '-';
    switch (*cue) {
      case DictationSoundCue::start: return 's';
      case DictationSoundCue::stop: return 'p';
      case DictationSoundCue::done: return 'd';
      case DictationSoundCue::error: return 'e';
    }
    // Reached only for a value outside the four cues. No cell holds '?', so such a value fails the
    // comparison.
    return '?';
  };
  for (int from = 0; from < 7; ++from) {
    for (int to = 0; to < 7; ++to) {
      // For example, from 1 to 2 is listening to transcribing: the cell is 'p', the stop cue. From
      // 2 to 5, transcribing to success, it is 'd', the done cue.
      EXPECT_EQ(symbol(DictationSoundTransitions::cue(phases[from], phases[to])), table[from][to]) << from << " -> " << to;
    }
  }
  // The last table cell stays silent because both errors carry the text "A". A different text
  // counts as a new error and is heard.
  EXPECT_EQ(DictationSoundTransitions::cue(DictationPhase::error(QStringLiteral("A")), DictationPhase::error(QStringLiteral("B"))),
            DictationSoundCue::error);
}

TEST(DictationSoundPreferences, StoredValuesAndTheirDefaults) {
  InMemorySettingsStore store;
  // Nothing is stored yet, so these are the defaults: sounds on, the vorn set, half volume.
  EXPECT_TRUE(DictationSoundPreferences::isEnabled(store));
  EXPECT_EQ(DictationSoundPreferences::soundSet(store), DictationSoundSet::vorn);
  EXPECT_EQ(DictationSoundPreferences::volume(store), 0.5);

  store.setBool(QStringLiteral("Pellumar.sounds.enabled"), false);
  EXPECT_FALSE(DictationSoundPreferences::isEnabled(store));

  DictationSoundPreferences::setSoundSet(DictationSoundSet::wood, store);
  EXPECT_EQ(store.stringValue(QStringLiteral("Pellumar.sounds.set")), QStringLiteral("wood"));
  EXPECT_EQ(DictationSoundPreferences::soundSet(store), DictationSoundSet::wood);
  // Written straight to the store to get past the typed setter. The wrong case makes the name
  // unknown, and reading falls back to the default set, not to the wood set chosen before.
  store.setString(QStringLiteral("Pellumar.sounds.set"), QStringLiteral("Wood"));
  EXPECT_EQ(DictationSoundPreferences::soundSet(store), DictationSoundSet::vorn);

  // Reading limits the volume to 0 through 1, so 3.0 gives 1 and -1 gives 0. NaN gives 0, not the
  // 0.5 default, which is for a missing value. NaN needs its own handling because it compares
  // false with both limits.
  const struct {
    double stored;
    double read;
  } volumes[] = {{0.25, 0.25}, {0, 0}, {1, 1}, {3.0, 1}, {-1, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& v : volumes) {
    store.setDouble(QStringLiteral("Pellumar.sounds.volume"), v.stored);
    EXPECT_EQ(DictationSoundPreferences::volume(store), v.read) << v.stored;
  }
}

TEST(DictationSoundSet, NamesRoundTrip) {
  // These must follow the order of allCases and cover all of it, since the loop below takes its
  // length from there.
  const char* names[] = {"vorn", "classic", "click", "soft", "wood", "analog"};
  for (std::size_t i = 0; i < DictationSoundSets::allCases.size(); ++i) {
    EXPECT_EQ(toString(DictationSoundSets::allCases[i]), QLatin1String(names[i]));
    // The same names are what the settings store holds, so renaming one makes an already stored
    // choice read as the default.
    EXPECT_EQ(dictationSoundSetFromString(QLatin1String(names[i])), DictationSoundSets::allCases[i]);
  }
  EXPECT_EQ(DictationSoundSets::displayName(DictationSoundSet::vorn), QStringLiteral("Pellumar Signature"));
  EXPECT_EQ(DictationSoundSets::character(DictationSoundSet::analog), QStringLiteral("A mellow analogue synth"));
  EXPECT_EQ(dictationSoundCueFromString(QStringLiteral("done")), DictationSoundCue::done);
  EXPECT_EQ(dictationSoundCueFromString(QStringLiteral("Done")), std::nullopt);
}

}  // namespace
}  // namespace pellumar
