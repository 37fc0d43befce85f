#pragma once

#include <QString>
#include <set>
#include <span>
#include <vector>

#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"

namespace pellumar::parakeetruntime {

// One timed word of a v3-family decode: its text with punctuation attached, its start and end in
// seconds from the start of the audio the result covers, and the lowest confidence of its tokens.
struct ParakeetWord {
  QString text;
  double start = 0;
  double end = 0;
  float confidence = 0;
  friend bool operator==(const ParakeetWord&, const ParakeetWord&) = default;
};

// SentencePiece tokens with encoder-frame times into timed words: "▁" starts a word, a
// punctuation piece closes up to the word before it.
namespace ParakeetWords {

inline constexpr double frameSeconds = 0.08;

// The standard punctuation marks (23 ASCII characters) that occur in pieces which do not start a
// word and are not special tokens ("[…]", "<…>", "##…"): the marks the grouping attaches.
std::set<QString> punctuation(const std::vector<QString>& pieces);

// The text of token ids: pieces joined ("" for an id outside the vocabulary), "▁" made a space,
// one leading space removed.
QString detokenize(std::span<const int> ids, const std::vector<QString>& pieces);

// The words of a result in token order; none when its lists differ in length. With
// `refinePunctuation` (models with durations) a mark takes the end frame of the token before it,
// so that a late comma does not stretch its word.
std::vector<ParakeetWord> group(const ParakeetTdtV3Result& result, const std::vector<QString>& pieces,
                                const std::set<QString>& punctuation, bool refinePunctuation);

}  // namespace ParakeetWords
}  // namespace pellumar::parakeetruntime
