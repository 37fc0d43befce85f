#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/RecognitionAlternative.h"
#include "pellumar/core/engine/TranscriptAlternative.h"
#include "pellumar/runtime/engine/parakeet/ParakeetDecodedTranscript.h"
#include "pellumar/runtime/engine/parakeet/ParakeetError.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"

namespace pellumar {

class ParakeetStreamingSession;

// One loaded Parakeet model. Every call into the library with this context or one of its stream
// handles, and the reading of the last error after a failed call, happens under one lock, so the
// object may be used from any thread and a live stream never runs inside the library beside a
// whole-buffer decode of the same model. Samples are handed to the library without a copy; every
// string the library returns is copied once and freed at once, on every path. No failure changes
// the context: it stays usable for the next call. Audio is mono 32-bit float PCM.
class ParakeetContext {
 public:
  // Loads the model file through `library`, which must outlive the context. A file the library
  // refuses gives cannotLoadModel with the path.
  static Expected<std::shared_ptr<ParakeetContext>, ParakeetError> load(const ParakeetLibrary& library,
                                                                        const QString& modelPath);
  ~ParakeetContext();
  ParakeetContext(const ParakeetContext&) = delete;
  ParakeetContext& operator=(const ParakeetContext&) = delete;

  // Plain text of a buffer at any sample rate. No language, or an empty one, decodes without a hint.
  Expected<QString, ParakeetError> transcribe(std::span<const float> samples, std::int32_t sampleRate,
                                              const std::optional<QString>& languageCode);

  // Text with timed words of a 16 kHz buffer. An empty language is passed on as an empty hint.
  Expected<ParakeetDecodedTranscript, ParakeetError> transcribeDetailed(std::span<const float> samples,
                                                                        const std::optional<QString>& languageCode);

  // Ranked readings by beam search, in the library's order. The options and the samples are
  // checked before the library is called: 1 <= beamSize <= 16, 1 <= maximumAlternatives <=
  // beamSize, 1 to 2147483647 samples, every one finite.
  Expected<std::vector<RecognitionAlternative>, ParakeetError> alternatives(std::span<const float> samples,
                                                                           const std::optional<QString>& languageCode,
                                                                           std::int64_t beamSize,
                                                                           std::int64_t maximumAlternatives);

  // Whether the library can give more than one reading: one that decodes greedily answers a
  // ranked call with its one reading again, at the price of a second decode.
  bool ranksReadings() const;

  // Up to four ranked readings of a 16 kHz buffer, in the library's order.
  Expected<std::vector<TranscriptAlternative>, ParakeetError> alternatives(std::span<const float> samples,
                                                                          const std::optional<QString>& languageCode);

  // Begins a streaming decode of 16 kHz audio; null when the library refuses, with the reason in
  // lastErrorText(). For the engine's live stream only, which wraps the handle in a
  // ParakeetStreamingSession at once. No language, or an empty one, streams without a hint.
  parakeet_capi_stream* makeStream(const std::optional<QString>& languageCode);

  // The library's text of the last failure on this context, or "unknown error" when it has none.
  QString lastErrorText();

 private:
  friend class ParakeetStreamingSession;

  ParakeetContext(const ParakeetLibrary& library, parakeet_capi_context* handle);

  // Feeds the samples to the stream, or finalises it when there are none. The caller holds lock_.
  Expected<ParakeetDecodedTranscript, ParakeetError> streamResult(parakeet_capi_stream* handle,
                                                                  std::optional<std::span<const float>> samples);
  // The failure of a library call that answered null. The caller holds lock_.
  ParakeetError failureOfLastCall() const;

  const ParakeetLibrary& library_;
  parakeet_capi_context* const handle_;
  std::mutex lock_;
};

}  // namespace pellumar
