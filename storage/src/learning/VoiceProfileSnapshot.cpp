/*
 * Boils dictation records and correction rules down to one self-contained value describing a
 * user's habits. One pass gathers the final transcripts for word counting, a second counts start
 * times by hour, and the rules are copied and sorted last. It reads no store itself, so the caller
 * decides which records count.
 */
#include "pellumar/storage/learning/VoiceProfileSnapshot.h"

#include <algorithm>
#include <array>

#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"

namespace pellumar::storage {

VoiceProfileSnapshot VoiceProfileSnapshot::calculate(const std::vector<DictationRecord>& records,
                                                     const QList<CorrectionRule>& correctionRules,
                                                     const QTimeZone& timeZone) {
  VoiceProfileSnapshot snapshot;
  QStringList texts;
  for (const DictationRecord& record : records) {
    if (record.finalTranscript) texts.append(*record.finalTranscript);
  }
  snapshot.analyzedDictationCount = texts.size();
  for (const LearnedTerm& term : LearnedVocabulary::terms(texts, CommonWords::english(), topWordLimit)) {
    snapshot.topWords.append(ProfileTextCount{term.text, term.dictationCount});
  }
  std::array<qint64, 24> perHour{};
  for (const DictationRecord& record : records) {
    // The hour is taken in the caller's zone: a start at 23:30 UTC counts under 1 in a zone at
    // +02:00. An invalid time has hour -1, which the range check keeps from indexing outside the
    // array.
    const int hour = record.startedAt.toTimeZone(timeZone).time().hour();
    if (hour >= 0 && hour < 24) ++perHour[static_cast<size_t>(hour)];
  }
  if (!records.empty()) {
    // max_element keeps the first of equals: the earliest hour.
    snapshot.mostActiveHour = static_cast<int>(std::max_element(perHour.begin(), perHour.end()) - perHour.begin());
  }
  snapshot.correctionRules = correctionRules;
  std::stable_sort(snapshot.correctionRules.begin(), snapshot.correctionRules.end(),
                   [](const CorrectionRule& a, const CorrectionRule& b) {
                     // Most used first, then oldest first; the stable sort leaves rules equal in
                     // both in the caller's order.
                     if (a.usageCount != b.usageCount) return a.usageCount > b.usageCount;
                     return a.createdAt < b.createdAt;
                   });
  return snapshot;
}

const VoiceProfileSnapshot& VoiceProfileSnapshot::empty() {
  static const VoiceProfileSnapshot nothing;
  return nothing;
}

}  // namespace pellumar::storage
