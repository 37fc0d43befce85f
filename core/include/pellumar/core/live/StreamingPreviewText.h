#pragma once

#include "pellumar/core/engine/TranscriptWord.h"

#include <QString>
#include <vector>

namespace pellumar::StreamingPreviewText {

// The clean text of a streaming engine's words: its language and end-of-utterance tags removed,
// empty words dropped, single spaces between.
QString finalizedWords(const std::vector<TranscriptWord>& words);

}  // namespace pellumar::StreamingPreviewText
