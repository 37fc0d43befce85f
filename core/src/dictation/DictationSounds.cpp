/*
 * Decides which sound cue a change of dictation phase calls for, and holds the names and settings
 * that go with it. cue compares two phases, while the preferences tell whether sound is on, which
 * set to use and how loud. Choices are saved as text through the same table that reads them back.
 * No state is kept here: phases and the settings store are passed in.
 */
#include <QCoreApplication>
#include <cmath>

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/dictation/DictationSoundCue.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/core/dictation/DictationSoundSet.h"
#include "pellumar/core/dictation/DictationSoundTransitions.h"

namespace pellumar {

namespace {

constexpr auto cueRawValues = makeEnumTable<DictationSoundCue>({
    {DictationSoundCue::start, "start"},
    {DictationSoundCue::stop, "stop"},
    {DictationSoundCue::done, "done"},
    {DictationSoundCue::error, "error"},
});

}  // namespace

QString toString(DictationSoundCue cue) { return cueRawValues.toString(cue); }

std::optional<DictationSoundCue> dictationSoundCueFromString(const QString& text) { return cueRawValues.fromString(text); }

namespace {

// One row per set serves both saving and loading, so a set without a row could not be restored
// from settings.
constexpr auto setRawValues = makeEnumTable<DictationSoundSet>({
    {DictationSoundSet::vorn, "vorn"},
    {DictationSoundSet::classic, "classic"},
    {DictationSoundSet::click, "click"},
    {DictationSoundSet::soft, "soft"},
    {DictationSoundSet::wood, "wood"},
    {DictationSoundSet::analog, "analog"},
});

}  // namespace

QString toString(DictationSoundSet set) { return setRawValues.toString(set); }

// Returns an optional so the caller picks the fallback; soundSet uses vorn.
std::optional<DictationSoundSet> dictationSoundSetFromString(const QString& text) { return setRawValues.fromString(text); }

namespace DictationSoundSets {

QString displayName(DictationSoundSet set) {
  switch (set) {
    case DictationSoundSet::vorn: return QCoreApplication::translate("DictationSoundSet", "Pellumar Signature");
    case DictationSoundSet::classic: return QCoreApplication::translate("DictationSoundSet", "Classic");
    case DictationSoundSet::click: return QCoreApplication::translate("DictationSoundSet", "Click");
    case DictationSoundSet::soft: return QCoreApplication::translate("DictationSoundSet", "Soft tone");
    case DictationSoundSet::wood: return QCoreApplication::translate("DictationSoundSet", "Wood");
    case DictationSoundSet::analog: return QCoreApplication::translate("DictationSoundSet", "Warm synth");
  }
  return {};
}

// Uses the same translation context as displayName, so both texts of a set are translated in one
// place.
QString character(DictationSoundSet set) {
  switch (set) {
    case DictationSoundSet::vorn:
      return QCoreApplication::translate("DictationSoundSet", "A small meditation bowl, struck softly");
    case DictationSoundSet::classic: return QCoreApplication::translate("DictationSoundSet", "Simple start and stop tones");
    case DictationSoundSet::click: return QCoreApplication::translate("DictationSoundSet", "Mechanical key clicks");
    case DictationSoundSet::soft: return QCoreApplication::translate("DictationSoundSet", "Warm, rounded blips");
    case DictationSoundSet::wood:
      return QCoreApplication::translate("DictationSoundSet", "Soft marimba and hollow wood blocks");
    case DictationSoundSet::analog: return QCoreApplication::translate("DictationSoundSet", "A mellow analogue synth");
  }
  return {};
}

}  // namespace DictationSoundSets

namespace DictationSoundPreferences {

// Sound is on until a setting says otherwise.
bool isEnabled(const SettingsStore& defaults) { return defaults.boolValue(enabledKey).value_or(true); }

DictationSoundSet soundSet(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(setKey);
  // Two fallbacks are needed: the inner one for a name that matches no set, the outer one for no
  // stored name.
  return stored ? dictationSoundSetFromString(*stored).value_or(DictationSoundSet::vorn) : DictationSoundSet::vorn;
}

void setSoundSet(DictationSoundSet set, SettingsStore& defaults) { defaults.setString(setKey, toString(set)); }

// Limits the volume on reading, since the store may hold any number: -0.2 gives 0, 1.7 gives 1,
// and a missing value gives 0.5.
double volume(const SettingsStore& defaults) {
  const auto stored = defaults.doubleValue(volumeKey);
  if (!stored) return 0.5;
  const double value = *stored;
  if (std::isnan(value) || value < 0) return 0;
  if (value > 1) return 1;
  return value;
}

}  // namespace DictationSoundPreferences

namespace DictationSoundTransitions {

// The order of the tests matters. Error comes first, so listening to error gives the error cue and
// not stop. A pair that fits no rule is silent.
std::optional<DictationSoundCue> cue(const DictationPhase& from, const DictationPhase& to) {
  using Kind = DictationPhase::Kind;
  // Any phase that becomes an error sounds the error cue, except a repeat of the same message.
  if (to.kind == Kind::error) {
    // An error with a different message sounds again, because it is news to the user.
    if (from.kind == Kind::error && from.message == to.message) return std::nullopt;
    return DictationSoundCue::error;
  }
  if (to.kind == Kind::listening) {
    // Listening updates that keep the same kind must not replay the start cue.
    if (from.kind == Kind::listening) return std::nullopt;
    return DictationSoundCue::start;
  }
  // Covers both ends of a recording: dropped back to idle, or sent on to transcribing.
  if (from.kind == Kind::listening && (to.kind == Kind::idle || to.kind == Kind::transcribing)) {
    return DictationSoundCue::stop;
  }
  // Success must follow a working phase. A repeated success, or one straight from idle, makes no
  // sound.
  if (to.kind == Kind::success &&
      (from.kind == Kind::transcribing || from.kind == Kind::reviewing || from.kind == Kind::inserting)) {
    return DictationSoundCue::done;
  }
  return std::nullopt;
}

}  // namespace DictationSoundTransitions

}  // namespace pellumar
