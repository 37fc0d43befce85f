#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The sounds of the dictation phases; the stored name is also the file name stem.
enum class DictationSoundCue { start, stop, done, error };

namespace DictationSoundCues {

inline constexpr std::array<DictationSoundCue, 4> allCases{DictationSoundCue::start, DictationSoundCue::stop,
                                                           DictationSoundCue::done, DictationSoundCue::error};

}  // namespace DictationSoundCues

QString toString(DictationSoundCue cue);
std::optional<DictationSoundCue> dictationSoundCueFromString(const QString& text);

}  // namespace pellumar
