/*
 * Picks a decoding route from the engine's run-time type and answers through one future. The casts
 * come before the file route, so samples are written to disk only for an engine that neither cast
 * matches. Refusals found here return as finished futures, so the caller handles them like a
 * decode's own outcome.
 */
#include "flow/dictation/transcript/LivePreviewDecoding.h"

#include <QUrl>

#include "flow/dictation/transcript/PreviewAudioFile.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace pellumar::app::LivePreviewDecoding {

namespace {

using Outcome = Expected<TranscriptionResult, EngineFailure>;

QFuture<Outcome> ready(Outcome outcome) { return QtFuture::makeReadyFuture(std::move(outcome)); }

}  // namespace

QFuture<Outcome> transcribePreview(const std::shared_ptr<SpeechEngine>& engine, std::vector<float> samples,
                                   const LanguageProfile& profile, const std::optional<QString>& initialPrompt,
                                   std::stop_token cancellation, const QString& parentFolder) {
  if (cancellation.stop_requested()) return ready(unexpected(EngineFailure::cancelled()));
  if (!engine) return ready(unexpected(EngineFailure(EngineError::noEngineAvailable())));
  if (auto* whisper = dynamic_cast<WhisperSpeechEngine*>(engine.get()))
    return whisper->enqueuePreview(std::move(samples), profile, initialPrompt, std::move(cancellation));
  if (auto* preview = dynamic_cast<PCMPreviewEngine*>(engine.get()))
    return preview->enqueuePreview(std::move(samples), profile, std::move(cancellation));
  // Checked only after both casts: an empty vector still goes to those engines, which answer for
  // it themselves.
  if (samples.empty()) return ready(unexpected(EngineFailure(EngineError::noEngineAvailable())));
  auto written = PreviewAudioFile::write(samples, parentFolder);
  if (!written) return ready(unexpected(EngineFailure::engineSpecific(written.error().message)));
  // A stop requested during the write spares the engine the decode; returning here destroys
  // `written`, which still owns the file and so removes it.
  if (cancellation.stop_requested()) return ready(unexpected(EngineFailure::cancelled()));
  // Shared, so that the continuation can keep the file after this function returns.
  std::shared_ptr<PreviewAudioFile> file = std::move(*written);
  // The continuation holds the file until the engine has answered, then lets it go.
  return engine->transcribe(QUrl::fromLocalFile(file->path()), profile, initialPrompt, std::move(cancellation))
      .then([file](Outcome outcome) mutable {
        file.reset();
        return outcome;
      });
}

}  // namespace pellumar::app::LivePreviewDecoding
