/*
 * Keeps a rolling window of speech model timings as one JSON array under a single settings key.
 * Recording reads the whole array, appends a sample, drops the oldest entries beyond the limit and
 * writes everything back. Summaries are worked out afresh from that array on each call.
 */
#include "pellumar/core/catalog/ModelBenchmarkStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <cmath>

namespace pellumar {

// Processing time per second of audio, so lower is faster: 3 s spent on 12 s of audio gives 0.25.
// An audio length of zero or less gives 0 instead of a division by zero.
double ModelBenchmarkSample::realtimeFactor() const {
  return audioDurationSeconds > 0 ? processingDurationSeconds / audioDurationSeconds : 0;
}

namespace ModelBenchmarkStore {

namespace {

// Seconds from the Unix epoch to 1 January 2001 00:00:00 UTC, the origin of the stored times.
constexpr double referenceDateOffsetSeconds = 978307200.0;

// 1.5 s after the start of 2001 is 978307201500 ms since the epoch and is stored as 1.5; earlier
// dates come out negative.
double storedTime(const QDateTime& date) {
  return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffsetSeconds;
}

QDateTime dateFromStored(double seconds) {
  // Rounded, not truncated: the sum can land a hair below a whole millisecond, and truncation
  // would then lose one.
  return QDateTime::fromMSecsSinceEpoch(std::llround((seconds + referenceDateOffsetSeconds) * 1000.0),
                                        QTimeZone::utc());
}

// All or nothing: one malformed element rejects the whole array. A missing key reads as an
// undefined value and so fails the same type checks as a wrong type.
std::optional<std::vector<ModelBenchmarkSample>> decode(const QByteArray& data) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  std::vector<ModelBenchmarkSample> decoded;
  for (const QJsonValue& value : document.array()) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue modelID = object.value(QStringLiteral("modelID"));
    const QJsonValue audio = object.value(QStringLiteral("audioDurationSeconds"));
    const QJsonValue processing = object.value(QStringLiteral("processingDurationSeconds"));
    const QJsonValue recordedAt = object.value(QStringLiteral("recordedAt"));
    if (!modelID.isString() || !audio.isDouble() || !processing.isDouble() || !recordedAt.isDouble()) {
      return std::nullopt;
    }
    decoded.push_back(ModelBenchmarkSample{modelID.toString(), audio.toDouble(), processing.toDouble(),
                                           dateFromStored(recordedAt.toDouble())});
  }
  return decoded;
}

// Nothing when a value has no JSON form: storing it would make the whole window unreadable.
std::optional<QByteArray> encode(const std::vector<ModelBenchmarkSample>& samples) {
  QJsonArray array;
  for (const auto& sample : samples) {
    const double recordedAt = storedTime(sample.recordedAt);
    if (!std::isfinite(sample.audioDurationSeconds) || !std::isfinite(sample.processingDurationSeconds) ||
        !sample.recordedAt.isValid() || !std::isfinite(recordedAt)) {
      return std::nullopt;
    }
    array.append(QJsonObject{
        {QStringLiteral("modelID"), sample.modelID},
        {QStringLiteral("audioDurationSeconds"), sample.audioDurationSeconds},
        {QStringLiteral("processingDurationSeconds"), sample.processingDurationSeconds},
        {QStringLiteral("recordedAt"), recordedAt},
    });
  }
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

}  // namespace

std::vector<ModelBenchmarkSample> samples(const SettingsStore& defaults) {
  // Absent and unreadable data both read as an empty list, so the next recorded sample starts a
  // new window.
  const auto data = defaults.dataValue(preferenceKey);
  if (!data) return {};
  return decode(*data).value_or(std::vector<ModelBenchmarkSample>());
}

void record(const QString& modelID, double audioDurationSeconds, double processingDurationSeconds,
            const QDateTime& recordedAt, SettingsStore& defaults) {
  // The comparisons are negated so that NaN is turned away as well. An infinite audio length gets
  // past this test but is stopped by encode, which leaves the stored data as it was.
  if (!(audioDurationSeconds > 0) || !(processingDurationSeconds > 0) || !std::isfinite(processingDurationSeconds)) {
    return;
  }
  auto stored = samples(defaults);
  stored.push_back(ModelBenchmarkSample{modelID, audioDurationSeconds, processingDurationSeconds, recordedAt});
  if (stored.size() > static_cast<size_t>(maximumSampleCount)) {
    // Samples are appended at the back, so the front holds those recorded first, whatever their
    // dates say.
    stored.erase(stored.begin(), stored.end() - maximumSampleCount);
  }
  if (const auto data = encode(stored)) defaults.setData(preferenceKey, *data);
}

std::optional<ModelBenchmarkSummary> summary(const QString& modelID, const SettingsStore& defaults) {
  int count = 0;
  double audioTotal = 0;
  double processingTotal = 0;
  QDateTime last;
  for (const auto& sample : samples(defaults)) {
    if (sample.modelID != modelID) continue;
    ++count;
    audioTotal += sample.audioDurationSeconds;
    processingTotal += sample.processingDurationSeconds;
    if (!last.isValid() || sample.recordedAt > last) last = sample.recordedAt;
  }
  if (count == 0) return std::nullopt;
  // The factor divides the totals, so longer recordings weigh more: 10 s of audio in 5 s and 90 s
  // in 9 s give 14 / 100 = 0.14, not the 0.3 that averaging 0.5 and 0.1 would give.
  return ModelBenchmarkSummary{modelID, count, audioTotal > 0 ? processingTotal / audioTotal : 0,
                               processingTotal / count, last};
}

void clear(SettingsStore& defaults) { defaults.removeObject(preferenceKey); }

}  // namespace ModelBenchmarkStore

}  // namespace pellumar
