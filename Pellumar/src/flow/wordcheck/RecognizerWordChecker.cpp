/*
 * Cuts the requested windows out of a recording, runs each through the speech recogniser and
 * returns its CTC log-probabilities as frames for the word check. load opens the recogniser and
 * takes the piece list from its keyword spotter; framesOf later compares that list with the class
 * count of each result. Bounds in seconds become sample indices at 16,000 a second, clamped to the
 * recording before any audio is copied.
 */
#include "flow/wordcheck/RecognizerWordChecker.h"

#include <algorithm>
#include <cmath>

namespace pellumar::app {

namespace recognizerwordcheck {

constexpr int sampleRate = 16000;

// A sample index of a bound in seconds, or nothing for one no index can hold.
std::optional<qint64> sampleIndex(double seconds) {
  const double index = seconds * sampleRate;
  // The upper test is strict because 2^63 is one more than a qint64 holds, and casting a double
  // that doesn't fit is undefined. The cast drops the fraction: 800.8 becomes 800.
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(index) || index < -limit || index >= limit) return std::nullopt;
  return static_cast<qint64>(index);
}

QString sentence(const TidewrightAudio::AsrFailure& failure) {
  if (const auto* own = std::get_if<TidewrightAudio::TidewrightAudioError>(&failure)) return own->errorDescription();
  if (const auto* passed = std::get_if<TidewrightAudio::PassedOnFailure>(&failure)) return passed->message;
  // A failure that is neither of the two kinds above is told as a cancellation.
  return QStringLiteral("The word check was cancelled.");
}

}  // namespace recognizerwordcheck

Expected<std::unique_ptr<RecognizerWordChecker>, QString> RecognizerWordChecker::load(const QString& folder,
                                                                                     const QString& compiledModels) {
  using namespace TidewrightAudio;
  auto recognizer =
      SpeechRecognizer::open(folder, AsrModel::parakeetCtc110M(), DecodingMode::ctc, ComputeUnits::cpu, compiledModels);
  if (!recognizer) return unexpected(recognizerwordcheck::sentence(recognizer.error()));
  // The pieces the runtime read and checked, one per class: the folder is not read a second time,
  // where a vocabulary changed in between would name the classes wrongly.
  const auto& spotter = (*recognizer)->keywordSpotterIfAvailable();
  if (!spotter || !spotter->isAvailable()) return unexpected(QStringLiteral("The model has no CTC head."));
  const QStringList pieces = spotter->vocabulary();
  return std::make_unique<RecognizerWordChecker>(std::move(recognizer).value(), pieces);
}

RecognizerWordChecker::RecognizerWordChecker(std::shared_ptr<TidewrightAudio::SpeechRecognizer> recognizer,
                                             const QStringList& pieces)
    : recognizer_(std::move(recognizer)), pieces_(pieces) {}

Expected<WordCheckFrames, QString> RecognizerWordChecker::framesOf(std::vector<float> samples, double startSeconds) {
  auto transcript = recognizer_->transcribe(std::move(samples), true, {}).result();
  if (!transcript) return unexpected(recognizerwordcheck::sentence(transcript.error()));
  if (!transcript->ctcLogProbabilities) return unexpected(QStringLiteral("The model returned no CTC frames."));
  const TidewrightAudio::CtcLogProbabilities& probabilities = *transcript->ctcLogProbabilities;
  // One value per piece and the blank: a model whose classes are not the pieces it lists is not heard.
  if (probabilities.configuration().classCount != pieces_.slotCount() + 1 || probabilities.frameCount() < 1) {
    return unexpected(QStringLiteral("The model's CTC frames do not fit its vocabulary."));
  }
  return WordCheckFrames{probabilities.values(), probabilities.configuration().classCount,
                         probabilities.configuration().frameDuration, startSeconds};
}

Expected<std::vector<WordCheckFrames>, QString> RecognizerWordChecker::frames(
    const std::vector<float>& samples, const std::vector<WordCheck::Window>& windows) {
  const auto sampleCount = static_cast<qint64>(samples.size());
  std::vector<WordCheckFrames> result;
  for (const auto& window : windows) {
    const auto lower = recognizerwordcheck::sampleIndex(window.startSeconds);
    const auto upper = recognizerwordcheck::sampleIndex(window.endSeconds);
    if (!lower || !upper) continue;
    // In a 2 s recording (32,000 samples), a window from -0.5 to 0.25 s becomes samples 0 to 4,000
    // and is kept; one from 1.9375 to 2.5 s becomes 31,000 to 32,000, only 1,000 samples, and is
    // skipped.
    const qint64 start = std::clamp<qint64>(*lower, 0, sampleCount);
    // An end before the start is raised to it, so the length is zero, not negative, and the window
    // is skipped.
    const qint64 end = std::max(std::min(*upper, sampleCount), start);
    if (end - start < shortestWindowSamples) continue;
    // The start time comes from the clamped sample, not from the window, because the frames count
    // from the first sample copied.
    auto frames = framesOf(std::vector<float>(samples.begin() + start, samples.begin() + end),
                           static_cast<double>(start) / recognizerwordcheck::sampleRate);
    if (!frames) return unexpected(frames.error());
    result.push_back(std::move(frames).value());
  }
  // Skipped windows leave no gap, so an entry's position need not match its window's; the start
  // time in the entry tells where it belongs.
  return result;
}

}  // namespace pellumar::app
