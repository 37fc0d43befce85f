/*
 * Turns a ParakeetFailure, a variant over the error types of the runtime, into text for display,
 * and gives access to the runtime's own error inside it. Most alternatives carry their message;
 * media errors get theirs from mediaText.
 */
#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime {

namespace parakeeterror {

// The reader's own detail wins; the fixed sentences fill in when it is empty.
QString mediaText(const platform::MediaReaderError& error) {
  switch (error.kind) {
    case platform::MediaReaderError::Kind::cannotOpen:
      return error.detail.isEmpty() ? QStringLiteral("The audio file cannot be opened.") : error.detail;
    case platform::MediaReaderError::Kind::noAudio:
      return error.detail.isEmpty() ? QStringLiteral("The file holds no audio.") : error.detail;
    case platform::MediaReaderError::Kind::decodeFailed:
      return error.detail.isEmpty() ? QStringLiteral("The audio could not be decoded.") : error.detail;
  }
  return error.detail;
}

}  // namespace parakeeterror

QString describe(const ParakeetFailure& failure) {
  // std::visit needs a matching overload for each alternative, so a type added to the variant
  // generally needs a line here before this compiles.
  struct Describer {
    QString operator()(const ParakeetError& error) const { return error.message; }
    QString operator()(const FileSystemError& error) const { return error.message; }
    QString operator()(const JsonDecodingError& error) const { return error.message; }
    QString operator()(const platform::MediaReaderError& error) const { return parakeeterror::mediaText(error); }
    QString operator()(const ParakeetLibraryError& error) const { return error.message; }
    QString operator()(const SystemError& error) const { return error.message; }
    QString operator()(const CancellationError& error) const { return error.description(); }
  };
  return std::visit(Describer{}, failure);
}

// Null when the failure holds another type. The pointer refers into `failure` and must not outlive
// it.
const ParakeetError* parakeetError(const ParakeetFailure& failure) { return std::get_if<ParakeetError>(&failure); }

}  // namespace pellumar::parakeetruntime
