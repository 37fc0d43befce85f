#pragma once

#include <QString>
#include <utility>
#include <variant>

#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::parakeetruntime {

// The one error of the Parakeet runtimes: what a model folder lacks, what its configuration or a
// caller's option contradicts, or audio that cannot be used, each with its fixed sentence.
struct ParakeetError {
  enum class Kind {
    missingModel,  // message: the name of what is missing
    badConfig,     // message: the sentence of the check that failed
    invalidAudio,  // message: the sentence of the audio check that failed
  };

  static ParakeetError missingModel(QString name) { return {Kind::missingModel, std::move(name)}; }
  static ParakeetError badConfig(QString message) { return {Kind::badConfig, std::move(message)}; }
  static ParakeetError invalidAudio(QString message) { return {Kind::invalidAudio, std::move(message)}; }

  Kind kind;
  QString message;
  friend bool operator==(const ParakeetError&, const ParakeetError&) = default;
};

// A JSON file of a model folder that does not decode: the reader's own text.
struct JsonDecodingError {
  QString message;
  friend bool operator==(const JsonDecodingError&, const JsonDecodingError&) = default;
};

// What the Parakeet library said when it could not load a model or decode audio.
struct ParakeetLibraryError {
  QString message;
  friend bool operator==(const ParakeetLibraryError&, const ParakeetLibraryError&) = default;
};

// An allocation the system refused, with its error code.
struct SystemError {
  int code = 0;
  QString message;
  friend bool operator==(const SystemError&, const SystemError&) = default;
};

// What a runtime operation can fail with: the runtime's own error, a failure of the layer below
// it (file, JSON, audio file, library, allocator), passed on as it came, or the caller's request
// to stop, which ends a transcription without a partial result.
using ParakeetFailure = std::variant<ParakeetError, FileSystemError, JsonDecodingError, platform::MediaReaderError,
                                     ParakeetLibraryError, SystemError, CancellationError>;

// The text a caller shows: the runtime's own sentence, or the passed-on error's own description.
QString describe(const ParakeetFailure& failure);

// The runtime's own error inside a failure, or null when the failure was passed on.
const ParakeetError* parakeetError(const ParakeetFailure& failure);

}  // namespace pellumar::parakeetruntime
