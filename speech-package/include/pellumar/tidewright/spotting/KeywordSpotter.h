#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/spotting/CtcLogProbabilities.h"
#include "pellumar/tidewright/spotting/KeywordHit.h"
#include "pellumar/tidewright/types/CtcConfiguration.h"

namespace pellumar::TidewrightAudio {

// Finds keywords in CTC log-probabilities without decoding them: every way the vocabulary's pieces
// spell a keyword, at every moment, in one pass over the frames. Scoring never fails; anything it
// can't judge is no hit.
class KeywordSpotter {
 public:
  static constexpr float defaultThreshold = -1.0f;

  // Finds nothing, ever: the spotter of a runtime without a CTC head.
  static KeywordSpotter unavailable() { return KeywordSpotter(); }
  // Piece i is class i, in the 110M layout; the list's size is not checked.
  explicit KeywordSpotter(const QStringList& vocabulary);
  // One piece per non-blank class, in class order with the blank skipped.
  static Expected<KeywordSpotter, TidewrightAudioError> make(const QStringList& vocabulary,
                                                             CtcConfiguration configuration);

  bool isAvailable() const { return configuration_.has_value(); }
  const std::optional<CtcConfiguration>& configuration() const { return configuration_; }
  const QHash<QString, qint64>& index() const { return index_; }
  // The pieces it was made from, duplicates too, in class order with the blank skipped: what a
  // caller that reads the model's classes by name needs, without reading the vocabulary again.
  // Empty for the unavailable spotter.
  const QStringList& vocabulary() const { return vocabulary_; }

  std::optional<KeywordHit> score(const QString& keyword, const CtcLogProbabilities& probabilities) const;
  // The hits at or above the threshold, best first; equal scores keep the keywords' order.
  std::vector<KeywordHit> detect(const QStringList& keywords, const CtcLogProbabilities& probabilities,
                                 float threshold) const;

 private:
  KeywordSpotter() = default;

  QHash<QString, qint64> index_;
  std::optional<CtcConfiguration> configuration_;
  QStringList vocabulary_;
};

}  // namespace pellumar::TidewrightAudio
