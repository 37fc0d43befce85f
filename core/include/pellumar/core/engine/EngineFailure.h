#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/WhisperTranscriptionError.h"

namespace pellumar {

// Why a speech-engine operation produced no value: an `EngineError`, a Whisper decode's own error
// (kept as its case, so that callers can act on `noSpeech` without reading texts), another error of
// the engine's own kind (kept as its user-facing description), or cancellation by the caller. Cancellation is a
// value of its own so that callers can tell "stopped on request" from "failed" without reading
// texts, and so that the registry never tries another engine after it.
class EngineFailure {
 public:
  // Implicit: an EngineError is a failure as it stands.
  EngineFailure(EngineError error) : value_(std::move(error)) {}

  // Implicit too, so that the one-shot and deadline helpers can report a cancellation as one.
  EngineFailure(CancellationError cancellation) : value_(cancellation) {}

  // Implicit as well: a Whisper decode's error passes through an engine unchanged.
  EngineFailure(WhisperTranscriptionError error) : value_(error) {}

  static EngineFailure cancelled() { return EngineFailure(CancellationError{}); }
  // An engine's own error, e.g. a runtime that could not load its model.
  static EngineFailure engineSpecific(QString localizedDescription) {
    return EngineFailure(EngineSpecific{std::move(localizedDescription)});
  }

  bool isCancellation() const { return std::holds_alternative<CancellationError>(value_); }
  // The EngineError, or null for an engine-specific error or a cancellation.
  const EngineError* engineError() const { return std::get_if<EngineError>(&value_); }
  // The Whisper decode's error, or null for any other failure.
  const WhisperTranscriptionError* whisperError() const { return std::get_if<WhisperTranscriptionError>(&value_); }

  QString localizedDescription() const;

  friend bool operator==(const EngineFailure&, const EngineFailure&) = default;

 private:
  struct EngineSpecific {
    QString description;
    friend bool operator==(const EngineSpecific&, const EngineSpecific&) = default;
  };

  explicit EngineFailure(EngineSpecific value) : value_(std::move(value)) {}

  std::variant<EngineError, WhisperTranscriptionError, EngineSpecific, CancellationError> value_;
};

}  // namespace pellumar
