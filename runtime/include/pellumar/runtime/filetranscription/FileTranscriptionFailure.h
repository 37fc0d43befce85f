#pragma once

#include <QString>
#include <variant>

#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/engine/EngineFailure.h"
#include "pellumar/core/filetranscript/FileTranscriptionError.h"

namespace pellumar {

// Why a file-transcription run ended without a transcript: one of its own errors, the engine's,
// the file system's, or cancellation.
using FileTranscriptionFailure = std::variant<FileTranscriptionError, EngineFailure, FileSystemError, CancellationError>;

// The text for the user.
QString describe(const FileTranscriptionFailure& failure);
inline bool isCancellation(const FileTranscriptionFailure& failure) {
  return std::holds_alternative<CancellationError>(failure) ||
         (std::holds_alternative<EngineFailure>(failure) && std::get<EngineFailure>(failure).isCancellation());
}

}  // namespace pellumar
