#pragma once

#include <QString>

namespace pellumar {

// A text after runaway repetitions were collapsed, and how many words that removed.
struct RunawayCollapse {
  QString text;
  long long wordsCut = 0;
  bool operator==(const RunawayCollapse&) const = default;
};

// Detects decoder loops ("I think I think I think I think ...") and collapses each run to its
// first occurrence.
namespace TranscriptRepetition {

inline constexpr int maximumCycleWords = 6;
inline constexpr int repeatsBeforeRunaway = 4;
// From this many cut words a caller should distrust the transcript.
inline constexpr int wordsCutBeforeDistrust = 12;

RunawayCollapse collapsingRunawayReporting(const QString& text);
QString collapsingRunaway(const QString& text);

// The share (0 to 1) of the text's word n-grams of `gramLength` that repeat an earlier one.
double repetitionRate(const QString& text, int gramLength);

}  // namespace TranscriptRepetition

}  // namespace pellumar
