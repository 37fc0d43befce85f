#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The sets of cue sounds the user can choose; the stored name is also the set's folder name.
enum class DictationSoundSet { vorn, classic, click, soft, wood, analog };

namespace DictationSoundSets {

inline constexpr std::array<DictationSoundSet, 6> allCases{DictationSoundSet::vorn,  DictationSoundSet::classic,
                                                           DictationSoundSet::click, DictationSoundSet::soft,
                                                           DictationSoundSet::wood,  DictationSoundSet::analog};

// The name the settings show, and a line on how the set sounds; both localised.
QString displayName(DictationSoundSet set);
QString character(DictationSoundSet set);

}  // namespace DictationSoundSets

QString toString(DictationSoundSet set);
std::optional<DictationSoundSet> dictationSoundSetFromString(const QString& text);

}  // namespace pellumar
