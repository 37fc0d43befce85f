/*
 * Converts a transcript tone to and from its stored string through one table. Changing a string
 * makes tones saved under the old one unreadable, and TranscriptTonePreferences::load then skips
 * them.
 */
#include "pellumar/core/text/tone/TranscriptTone.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::TranscriptTones {

namespace {

constexpr auto rawValues = makeEnumTable<TranscriptTone>({
    {TranscriptTone::veryCasual, "veryCasual"},
    {TranscriptTone::casual, "casual"},
    {TranscriptTone::neutral, "neutral"},
    {TranscriptTone::professional, "professional"},
});

}  // namespace

QString toString(TranscriptTone tone) { return rawValues.toString(tone); }

std::optional<TranscriptTone> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::TranscriptTones
