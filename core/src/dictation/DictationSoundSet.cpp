/*
 * Gives each sound set a raw name for storage and two translated texts for display. The raw names
 * pass through one table in both directions and do not depend on the language, so a saved choice
 * survives a language change.
 */
#include "pellumar/core/dictation/DictationSoundSet.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar {

namespace {

// Saved settings hold these names. Changing one makes an earlier saved choice unknown, and
// soundSet then falls back to vorn.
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

std::optional<DictationSoundSet> dictationSoundSetFromString(const QString& text) { return setRawValues.fromString(text); }

namespace DictationSoundSets {

// The text is looked up on each call, so it follows the translator installed at that moment. The
// context "DictationSoundSet" and the English text together form the lookup key; changing either
// loses the existing translation.
QString displayName(DictationSoundSet set) {
  switch (set) {
    case DictationSoundSet::vorn: return QCoreApplication::translate("DictationSoundSet", "Pellumar Signature");
    case DictationSoundSet::classic: return QCoreApplication::translate("DictationSoundSet", "Classic");
    case DictationSoundSet::click: return QCoreApplication::translate("DictationSoundSet", "Click");
    case DictationSoundSet::soft: return QCoreApplication::translate("DictationSoundSet", "Soft tone");
    case DictationSoundSet::wood: return QCoreApplication::translate("DictationSoundSet", "Wood");
    case DictationSoundSet::analog: return QCoreApplication::translate("DictationSoundSet", "Warm synth");
  }
  // Reached only by a value that matches no case, such as one cast from an integer.
  return {};
}

// Without a default label, compilers can warn here when a new set has no description.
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

}  // namespace pellumar
