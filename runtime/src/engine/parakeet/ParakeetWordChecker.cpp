/*
 * Opens a CTC model through the Parakeet C library and turns stretches of 16 kHz mono audio into
 * frames of per-piece values. load reads the GGUF header itself and hands the file to the library
 * only when the header fits the expected model. For frames, each window's times become sample
 * indexes, that slice is cut from the recording and the model runs on it. Those runs share one
 * library context, so a lock lets them through one at a time.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetWordChecker.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "pellumar/runtime/engine/gguf/GGUFHeader.h"

namespace pellumar {

namespace parakeetwordcheck {

// The header failure as the Parakeet engines say it: the file system's own message, the file's path
// for a file of another kind, "GGUF header" for a broken one.
QString describe(const GGUFHeaderError& error) {
  switch (error.kind) {
    case GGUFHeaderError::Kind::cannotOpen:
      return error.message;
    case GGUFHeaderError::Kind::notGGUF:
    case GGUFHeaderError::Kind::unsupportedVersion:
      return ParakeetError::cannotLoadModel(error.path).description();
    case GGUFHeaderError::Kind::malformed:
      return ParakeetError::cannotLoadModel(QStringLiteral("GGUF header")).description();
  }
  return ParakeetError::cannotLoadModel(error.path).description();
}

// A missing key gives a null pointer and counts as a mismatch, the same as a wrong value.
bool integerIs(const GGUFHeader& header, const char* key, qint64 expected) {
  const qint64* value = header.value<qint64>(QString::fromLatin1(key));
  return value && *value == expected;
}

// Whether the header is that of the CTC word-check model, key by key in the order of the model's card.
bool isWordCheckModel(const GGUFHeader& header) {
  const QString* architecture = header.value<QString>(QStringLiteral("parakeet.arch"));
  if (!architecture || *architecture != QStringLiteral("ctc")) return false;
  const QStringList* pieces = header.value<QStringList>(QStringLiteral("parakeet.tokenizer.pieces"));
  if (!pieces || pieces->size() != ParakeetWordChecker::pieceCount) return false;
  // A set drops duplicates, so a list of the right length that names one piece twice comes out one
  // short and is refused.
  if (QSet<QString>(pieces->cbegin(), pieces->cend()).size() != ParakeetWordChecker::pieceCount) return false;
  // framesFor puts one fixed frameSeconds on its results. With a hop of 160 samples and a
  // subsampling of 8, a frame covers 160 * 8 = 1280 samples; a model with other values would have
  // its frames placed at the wrong times.
  return integerIs(header, "parakeet.preprocessor.hop_length", 160) &&
         integerIs(header, "parakeet.preprocessor.sample_rate", ParakeetWordChecker::sampleRate) &&
         integerIs(header, "parakeet.encoder.subsampling_factor", 8);
}

// The sample a time falls on, truncated towards zero; none for a time that is not a finite number or
// whose index a signed 64-bit integer cannot hold (converting such a value is undefined).
std::optional<qint64> sampleIndex(double seconds) {
  const double index = seconds * ParakeetWordChecker::sampleRate;
  // The largest qint64, 2^63 - 1, has no exact double and would round up to 2^63, so the upper
  // bound is exclusive while -2^63 itself is allowed.
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(index) || index < -limit || index >= limit) return std::nullopt;
  return static_cast<qint64>(index);
}

}  // namespace parakeetwordcheck

Expected<std::unique_ptr<ParakeetWordChecker>, QString> ParakeetWordChecker::load(const QString& modelPath,
                                                                                  const ParakeetLibrary& library) {
  const auto header = GGUFHeader::read(modelPath);
  if (!header) return unexpected(parakeetwordcheck::describe(header.error()));
  const QString refused = ParakeetError::cannotLoadModel(modelPath).description();
  if (!parakeetwordcheck::isWordCheckModel(*header)) return unexpected(refused);
  // The encoded name is a temporary that lives until this statement ends, so the pointer is good
  // for this call only.
  parakeet_capi_context* context = library.load(QFile::encodeName(modelPath).constData());
  if (!context) return unexpected(refused);
  WordPieces pieces(*header->value<QStringList>(QStringLiteral("parakeet.tokenizer.pieces")));
  return std::unique_ptr<ParakeetWordChecker>(new ParakeetWordChecker(library, context, std::move(pieces)));
}

ParakeetWordChecker::ParakeetWordChecker(const ParakeetLibrary& library, parakeet_capi_context* context,
                                         WordPieces pieces)
    : library_(library), context_(context), pieces_(std::move(pieces)) {}

ParakeetWordChecker::~ParakeetWordChecker() { library_.free(context_); }

Expected<WordCheckFrames, ParakeetError> ParakeetWordChecker::framesFor(std::span<const float> samples,
                                                                        double startSeconds) {
  // The count is narrowed to 32 bits for the library, so more than 2147483647 samples cannot be
  // passed on.
  if (samples.empty() || samples.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return unexpected(ParakeetError::transcriptionFailed(QStringLiteral("Invalid sample count")));
  }
  // Held until the function returns, so the error text read below belongs to this call and not to
  // one on another thread.
  std::lock_guard guard(lock_);
  float* logits = nullptr;
  std::int32_t frameCount = 0;
  std::int32_t valuesPerFrame = 0;
  const std::int32_t status = library_.transcribePcmLogits(context_, samples.data(),
                                                           static_cast<std::int32_t>(samples.size()), sampleRate,
                                                           &logits, &frameCount, &valuesPerFrame);
  // One value per piece and the blank: a model whose classes are not the pieces it lists is not heard.
  const bool accepted =
      status == 0 && logits && frameCount >= 1 && valuesPerFrame == pieces_.slotCount() + 1;
  std::optional<WordCheckFrames> frames;
  if (accepted) {
    // Widened before the multiplication: 3000000 frames of 1000 values make 3000000000, more than
    // a signed 32-bit integer holds.
    const qint64 count = qint64{frameCount} * valuesPerFrame;
    frames = WordCheckFrames{std::vector<float>(logits, logits + count), valuesPerFrame, frameSeconds, startSeconds};
  }
  QString failure;
  if (!accepted) {
    // A result refused for its shape also lands here, with a status of 0, so the library may have
    // no text to give.
    const char* lastError = library_.lastError(context_);
    failure = lastError && *lastError ? QString::fromUtf8(lastError) : QStringLiteral("unknown error");
  }
  // The values are copied by now, and the buffer goes back even when the result was refused.
  if (logits) library_.freeLogits(logits);
  if (!frames) return unexpected(ParakeetError::transcriptionFailed(failure));
  return std::move(*frames);
}

// Skipped windows leave no entry, so the result can be shorter than the window list; the start
// time in each entry tells which stretch it belongs to. One failed window fails the whole call.
Expected<std::vector<WordCheckFrames>, ParakeetError> ParakeetWordChecker::framesFor(
    std::span<const float> samples, const std::vector<WordCheck::Window>& windows) {
  const auto sampleCount = static_cast<qint64>(samples.size());
  std::vector<WordCheckFrames> result;
  for (const auto& window : windows) {
    const auto lower = parakeetwordcheck::sampleIndex(window.startSeconds);
    const auto upper = parakeetwordcheck::sampleIndex(window.endSeconds);
    if (!lower || !upper) continue;
    // With 16000 samples at 16 kHz, a window from -0.5 s to 2 s gives -8000 and 32000, cut to 0
    // and 16000. A window past the end, or one that ends before it starts, gets length 0 rather
    // than a negative one.
    const qint64 start = std::clamp<qint64>(*lower, 0, sampleCount);
    const qint64 end = std::max(std::min(*upper, sampleCount), start);
    if (end - start < shortestWindowSamples) continue;
    // A view of the recording, never a copy, the whole of it included.
    auto frames = framesFor(samples.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                            static_cast<double>(start) / sampleRate);
    if (!frames) return unexpected(frames.error());
    result.push_back(std::move(frames).value());
  }
  return result;
}

Expected<std::vector<WordCheckFrames>, QString> ParakeetWordChecker::frames(
    const std::vector<float>& samples, const std::vector<WordCheck::Window>& windows) {
  auto frames = framesFor(samples, windows);
  if (!frames) return unexpected(frames.error().description());
  return std::move(frames).value();
}

Expected<std::vector<float>, AudioSampleLoaderError> ParakeetWordChecker::samples(
    const QString& path, std::shared_ptr<const platform::MediaReader> reader) {
  return AudioSampleLoader::load16kHzMonoFloatSamples(path, std::move(reader));
}

}  // namespace pellumar
