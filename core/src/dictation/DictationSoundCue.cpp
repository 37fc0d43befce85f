/*
 * Converts sound cues to text names and back through one table, so both directions agree.
 */
#include "pellumar/core/dictation/DictationSoundCue.h"

#include "pellumar/core/base/EnumTable.h"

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

// Unknown text is passed on as an empty result; no substitute cue is chosen here.
std::optional<DictationSoundCue> dictationSoundCueFromString(const QString& text) { return cueRawValues.fromString(text); }

}  // namespace pellumar
