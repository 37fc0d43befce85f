#include "pellumar/core/engine/WhisperDecoding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace pellumar::WhisperDecoding {

bool usesBeamSearch(qint64 modelFileSizeBytes) {
  return modelFileSizeBytes > 0 && modelFileSizeBytes < beamSearchSizeCeilingBytes;
}

double decodeDeadline(double audioSeconds) {
  if (std::isnan(audioSeconds)) return minimumDecodeTimeoutSeconds;
  return std::max(decodeTimeoutMultiple * audioSeconds, minimumDecodeTimeoutSeconds);
}

double leadInSilenceSecondsForModel(const QString& modelFilename, bool wholeRecording) {
  if (wholeRecording && modelFilename == QStringLiteral("ggml-hindi2hinglish-prime-q8_0.bin")) return 0.0;
  return leadInSilenceSeconds;
}

namespace {

// How many zero samples go in front; nothing when the samples stay as they are.
std::optional<size_t> leadInCount(const std::vector<float>& samples, double seconds, double sampleRate) {
  if (samples.empty() || !(seconds > 0.0)) return std::nullopt;
  const double product = seconds * sampleRate;
  // A bad rate must not turn into a crash or a huge allocation: the input is kept as it is.
  if (!std::isfinite(product) || product < 0.0) return std::nullopt;
  const double room = static_cast<double>(samples.max_size() - samples.size());
  if (product >= room || product >= 9.2e18) return std::nullopt;
  return static_cast<size_t>(product);
}

}  // namespace

std::vector<float> withLeadInSilence(const std::vector<float>& samples, double seconds, double sampleRate) {
  const auto count = leadInCount(samples, seconds, sampleRate);
  if (!count) return samples;
  std::vector<float> padded;
  padded.reserve(*count + samples.size());
  padded.assign(*count, 0.0f);
  padded.insert(padded.end(), samples.begin(), samples.end());
  return padded;
}

std::vector<float> withLeadInSilence(std::vector<float>&& samples, double seconds, double sampleRate) {
  std::vector<float> padded = std::move(samples);
  if (const auto count = leadInCount(padded, seconds, sampleRate)) padded.insert(padded.begin(), *count, 0.0f);
  return padded;
}

}  // namespace pellumar::WhisperDecoding
