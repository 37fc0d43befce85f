#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/text/formatting/tagger/WordTags.h"

namespace pellumar {

// One model input of a tagger: the begin id, the pieces of the covered words, the end id.
struct FormattingTaggerWindow {
  std::vector<int> ids;
  std::vector<int> wordPositions;  // the index in `ids` of each covered word's first piece
  int start = 0;                   // the first covered word
  int end = 0;                     // one past the last covered word

  friend bool operator==(const FormattingTaggerWindow&, const FormattingTaggerWindow&) = default;
};

// The model's class scores for one word; a list may be shorter than its class count.
struct WordTagProbabilities {
  std::vector<float> punctuation;  // 8 classes, as WordTags::Punctuation
  std::vector<float> casing;       // 4 classes, as WordTags::Casing
  std::vector<float> deletion;     // 4 classes, as WordTags::Deletion; 0 keeps the word
  std::vector<float> paragraph;    // 1: a paragraph starts before the word

  friend bool operator==(const WordTagProbabilities&, const WordTagProbabilities&) = default;
};

// The least score at which a class replaces the word's default; shipped with each tagger model.
struct FormattingTaggerThresholds {
  float punct = 0;
  float casing = 0;  // "case"
  float deletion = 0;  // "delete"
  float brk = 0;

  friend bool operator==(const FormattingTaggerThresholds&, const FormattingTaggerThresholds&) = default;

  // From a JSON object with the numbers "punct", "case", "delete" and "brk", all required; the
  // error names the key that is missing or not a number.
  static Expected<FormattingTaggerThresholds, QString> decode(const QByteArray& json);
};

// The pure planning every tagger runner shares: cutting the words into windows of bounded token
// length, merging the windows' answers into one a word, and turning scores into tags.
namespace FormattingTaggerPlanning {

// `pieces[k]` are word k's token ids. A window holds at most `maxTokens` ids with the begin and end
// ids; consecutive windows share the trailing whole words of at most `overlap` tokens, and each
// starts at least one word later than the one before. A word longer than a window is cut to what
// fits. No windows for no words, or for a `maxTokens` below 3 (room for no piece).
std::vector<FormattingTaggerWindow> windows(const std::vector<std::vector<int>>& pieces, int maxTokens, int overlap,
                                            int bosID, int eosID);

// One entry a word: each word takes the answer of the window where it lies deepest (the earlier
// window on a tie); a word no window answered gets certainty for "no change".
std::vector<WordTagProbabilities> merge(const std::vector<FormattingTaggerWindow>& windows,
                                        const std::vector<std::vector<WordTagProbabilities>>& outputs, int wordCount);

// A window's flat scores of one head, cut into one equal slice a word; nothing when the scores do
// not divide evenly among the window's words (or there are none), so that no word reads past
// the end.
std::optional<std::vector<std::vector<float>>> slices(const std::vector<float>& scores, int wordCount);

// The tags of each word from its scores and the thresholds; the shorter list decides the length.
std::vector<WordTags> resolve(const std::vector<WordTagProbabilities>& probabilities, const QStringList& words,
                              const FormattingTaggerThresholds& thresholds);

}  // namespace FormattingTaggerPlanning

}  // namespace pellumar
