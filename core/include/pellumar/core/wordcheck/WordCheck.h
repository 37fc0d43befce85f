#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/wordcheck/WordCheckCandidate.h"
#include "pellumar/core/wordcheck/WordCheckFinding.h"
#include "pellumar/core/wordcheck/WordCheckFrames.h"
#include "pellumar/core/wordcheck/WordCheckWindow.h"
#include "pellumar/core/wordcheck/WordPieces.h"

// Deciding by ear whether the audio supports a Dictionary term better than the words the
// recogniser wrote: first the places where a heard span is spelled like a term and the stretches
// of audio around them, then the scores of term and heard words on CTC frames of those stretches.
// Pure functions of their arguments; any thread may call them. None fails: unusable input gives an
// empty answer or negative infinity.
namespace pellumar::WordCheck {

// Seconds of audio kept on both sides of a candidate's words.
inline constexpr double marginSeconds = 0.5;

// Lower-case words that carry grammar rather than content; built once, read-only.
const QSet<QString>& functionWords();
// The function words plus common verbs and adverbs that are never a one-word candidate.
const QSet<QString>& stopwords();

// True for a word that is common or correctly spelled.
using OrdinaryWord = std::function<bool(const QString&)>;

// Heard spans that resemble a term, ordered by term, then as each search found them. With an
// `ordinary` predicate a candidate survives only when one of its spoken tokens is not ordinary.
std::vector<Candidate> candidates(std::span<const TranscriptWord> words, const QStringList& terms,
                                  const OrdinaryWord& ordinary = {});

// The letter-and-number tokens of the words, apostrophes kept, in order.
QStringList spokenWords(std::span<const TranscriptWord> words);

// The merged stretches of audio around the candidates, sorted by start; `context` + `margin`
// seconds are kept on both sides, clipped to 0 and the duration.
std::vector<Window> windows(const std::vector<Candidate>& candidates, std::span<const TranscriptWord> words,
                            double duration, double context, double margin);

// Lower-cased, only letters, numbers, "'" and "-" kept, whitespace runs as one space, no space at
// either end.
QString normalized(const QString& text);

// 1 − edit distance ÷ the longer length, over code points. Answers 0 as soon as the distance is
// sure to exceed what `minimum` allows; a result below `minimum` is still possible otherwise.
float similarity(std::u32string_view a, std::u32string_view b, float minimum);

// The best mean log-probability per piece of the piece sequence anywhere inside frames
// from ..< to; negative infinity when the sequence cannot be placed there.
float spot(const QList<qint64>& pieces, const WordCheckFrames& frames, qint64 from, qint64 to);

// The candidates the audio supports better than their heard words, at most one per heard word,
// sorted by their first word.
std::vector<WordCheckFinding> findings(const std::vector<Candidate>& candidates,
                                       std::span<const TranscriptWord> words,
                                       const std::vector<WordCheckFrames>& frames, const WordPieces& pieces,
                                       double margin);

}  // namespace pellumar::WordCheck
