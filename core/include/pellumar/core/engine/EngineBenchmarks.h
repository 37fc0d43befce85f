#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace pellumar {

// Published accuracy and speed of one engine or text model, with how it was measured.
struct EngineBenchmark {
  std::optional<double> wordErrorRate;        // a fraction: 0.071 is 7.1 %
  std::optional<double> realTimeMultiple;     // speech engines: seconds of audio per second of work
  std::optional<double> secondsPerDictation;  // text models: seconds per formatted dictation
  QString source;

  // 1 - word error rate, never below 0; absent without a word error rate.
  std::optional<double> wordAccuracy() const;

  friend bool operator==(const EngineBenchmark&, const EngineBenchmark&) = default;
};

namespace EngineBenchmarks {

// The published figures of every engine and text model offered, built once on first use; safe to
// read from any thread.
const QHash<QString, EngineBenchmark>& table();
inline constexpr double formattingFloorWordErrorRate = 0.3793;

// The row of the identifier ("whisper" is read as "whisper-large-v3-turbo"); absent when none.
std::optional<EngineBenchmark> benchmark(const QString& identifier);

}  // namespace EngineBenchmarks

}  // namespace pellumar
