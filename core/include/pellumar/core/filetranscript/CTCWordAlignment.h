#pragma once

#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/wordcheck/WordCheckFrames.h"
#include "pellumar/core/wordcheck/WordPieces.h"

namespace pellumar {

// Places a known text on the time line of a recording by forced alignment (Viterbi) of its word
// pieces through CTC frames. It answers every word with its times and confidence, or nothing at
// all when the text cannot be placed with confidence.
namespace CTCWordAlignment {

// The back-pointer table (frames x states, one byte each) may not grow beyond this; longer texts
// are aligned by the caller in shorter stretches.
inline constexpr long long maximumTableBytes = 8'000'000;
// A word whose frames' geometric mean probability is lower makes the whole answer nothing.
inline constexpr double minimumConfidence = 0.02;

std::optional<std::vector<TranscriptWord>> align(const QString& text, const WordCheckFrames& frames,
                                                 const WordPieces& pieces, std::stop_token cancellation = {});

}  // namespace CTCWordAlignment

}  // namespace pellumar
