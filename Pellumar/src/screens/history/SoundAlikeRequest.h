#pragma once

#include <vector>

#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/storage/history/DictationRecord.h"
#include "pellumar/storage/learning/SoundAlikeEntry.h"

namespace pellumar::app {

// The language a record's corrections belong to: its language, written in Latin letters when the
// model that heard it is a Hinglish model of the catalogue.
CorrectionLanguageScope correctionScope(const storage::DictationRecord& record);

// What the store is asked for the sound-alike fixes of a list: only Parakeet dictations repair
// Dictionary words by sound, and only one with both its texts can show what was changed.
std::vector<storage::SoundAlikeEntry> soundAlikeRequest(const std::vector<storage::DictationRecord>& records);

}  // namespace pellumar::app
