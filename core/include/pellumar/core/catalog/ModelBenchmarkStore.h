#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar {

// The timing of one of the user's dictations.
struct ModelBenchmarkSample {
  QString modelID;  // as the transcription result reported it
  double audioDurationSeconds;
  double processingDurationSeconds;
  QDateTime recordedAt;

  // Processing time over audio time (below 1 is faster than real time); 0 without audio.
  double realtimeFactor() const;

  friend bool operator==(const ModelBenchmarkSample&, const ModelBenchmarkSample&) = default;
};

// The user's own figures for one model over the stored samples.
struct ModelBenchmarkSummary {
  QString modelID;
  int sampleCount;
  // Total processing time over total audio time (weighted by audio length, not a mean of the
  // samples' own factors); 0 without audio.
  double averageRealtimeFactor;
  double averageProcessingDurationSeconds;
  QDateTime lastRecordedAt;

  friend bool operator==(const ModelBenchmarkSummary&, const ModelBenchmarkSummary&) = default;
};

// The timing of the user's last 50 dictations, one rolling window shared by all models, kept in
// the settings store as UTF-8 JSON data: an array of sample objects, oldest first, with the keys
// "modelID", "audioDurationSeconds", "processingDurationSeconds" and "recordedAt" (seconds since
// 1 January 2001 00:00:00 UTC). Data that does not decode counts as no samples. Keeps no state of
// its own and takes no lock: its callers are all on the main thread.
namespace ModelBenchmarkStore {

inline const QString preferenceKey = QStringLiteral("Pellumar.modelBenchmarks.v1");
inline constexpr int maximumSampleCount = 50;

// Appends a sample, dropping the oldest beyond 50. Ignored unless both durations are positive and
// finite; a sample that can't be stored leaves the stored ones as they are.
void record(const QString& modelID, double audioDurationSeconds, double processingDurationSeconds,
            const QDateTime& recordedAt, SettingsStore& defaults);
// Identifiers are compared exactly; absent when the model has no stored sample.
std::optional<ModelBenchmarkSummary> summary(const QString& modelID, const SettingsStore& defaults);
void clear(SettingsStore& defaults);
// The stored samples, oldest first.
std::vector<ModelBenchmarkSample> samples(const SettingsStore& defaults);

}  // namespace ModelBenchmarkStore

}  // namespace pellumar
