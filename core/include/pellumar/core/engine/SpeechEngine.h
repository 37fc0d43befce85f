#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>
#include <optional>
#include <stop_token>

#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/engine/TranscriptionResult.h"

namespace pellumar {

// The one interface through which every speech engine is reached. Callers never know an engine's
// concrete type: they read its card, ask whether it can serve a language profile, prepare it, hand
// it a recorded audio file and release it when idle. Optional abilities (previews from raw samples,
// live streams) are interfaces of their own beside this one.
//
// Threads. The descriptor and the flags are cheap and may be read from any thread. prepare,
// transcribe and release return at once with a QFuture and never block the calling thread (which
// is often the main thread); the engine does its model work on a queue or thread of its own and
// serialises it there. The interface promises no ordering between calls made from different
// threads. A future may finish on any thread: a caller that must continue on the main thread
// attaches its continuation with QFuture::then(context, ...).
//
// Errors are values: a failed operation finishes its future with an EngineFailure, which is an
// EngineError, an error of the engine's own kind, or a cancellation. An engine never leaves its
// future unfinished and never throws.
//
// Cancellation. The caller owns a std::stop_source and passes its token to prepare and transcribe;
// the same token travels unchanged through the registry to the engine that runs. An engine checks
// it before it starts and wherever its work can stop (between decoder steps, in an abort
// callback), and when it stops on request it finishes with EngineFailure::cancelled(). A result
// that was ready before the stop may still be delivered. QFuture::cancel() is not part of this
// contract: engines need not watch it, and callers stop work only through the token. Should an
// engine's future end without a result all the same, the registry treats it as a cancellation.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;

  virtual EngineDescriptor descriptor() const = 0;
  virtual ModelLanguageCapability languageCapability() const = 0;
  // Whether the engine can write something other than the spoken language: an English
  // translation or Latin script.
  virtual bool transformsSpokenLanguage() const { return true; }
  // Whether the engine recognises speech whose language is not given (the profile language "auto").
  virtual bool detectsLanguageAutomatically() const { return true; }
  // Whether the engine can transcribe now.
  virtual bool isAvailable() const = 0;
  // Availability for one profile; by default the same answer for every profile. An engine that
  // overrides only one of the two should say `using SpeechEngine::isAvailable;`.
  virtual bool isAvailable(const LanguageProfile& profile) const {
    (void)profile;
    return isAvailable();
  }

  // Loads what the engine needs (weights, runtime state, assets) so that the next transcription
  // starts without that delay. Called many times over the life of the process to warm the engine
  // up; a prepared engine answers at once.
  virtual QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) = 0;

  // Transcribes the recorded audio file at `audioURL` (a local file) for `profile`. The initial
  // prompt, when present, is context given to the recogniser ahead of the audio. Works without a
  // prior prepare().
  virtual QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL,
                                                                          const LanguageProfile& profile,
                                                                          const std::optional<QString>& initialPrompt,
                                                                          std::stop_token cancellation) = 0;

  // Frees the model and its memory; the next prepare() or transcribe() loads them again. By
  // default there is nothing to free.
  virtual QFuture<void> release() { return QtFuture::makeReadyFuture(); }
};

}  // namespace pellumar
