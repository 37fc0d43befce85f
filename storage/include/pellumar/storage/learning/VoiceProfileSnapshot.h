#pragma once

#include <QList>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/ProfileTextCount.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::storage {

// How the user dictates, as the Voice profile page shows it: how many dictations were analysed,
// their most frequent distinctive words, the rules by use, and the busiest hour of the day.
struct VoiceProfileSnapshot {
  // Words shown at most.
  static constexpr qsizetype topWordLimit = 12;

  qint64 analyzedDictationCount = 0;
  QList<ProfileTextCount> topWords;
  QList<ProfileTextCount> catchPhrases;
  QList<CorrectionRule> correctionRules;
  std::optional<int> mostActiveHour;

  // The records' final texts are analysed (those without one are skipped, an empty one counts);
  // the busiest hour, in `timeZone`, is that of all records, the earlier hour among equals.
  static VoiceProfileSnapshot calculate(const std::vector<DictationRecord>& records,
                                        const QList<CorrectionRule>& correctionRules, const QTimeZone& timeZone);
  // Nothing analysed.
  static const VoiceProfileSnapshot& empty();

  friend bool operator==(const VoiceProfileSnapshot&, const VoiceProfileSnapshot&) = default;
};

}  // namespace pellumar::storage
