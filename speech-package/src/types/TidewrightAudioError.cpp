/*
 * Turns an error into one line of text, choosing by kind which of its fields to use: file and
 * status, file alone, or message.
 */
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

QString TidewrightAudioError::errorDescription() const {
  switch (kind) {
    case Case::downloadFailed:
      // File a.bin with status 404 reads "Download of a.bin failed (HTTP 404)"; message is not
      // used.
      return QStringLiteral("Download of ") + file + QStringLiteral(" failed (HTTP ") + QString::number(status) +
             QStringLiteral(")");
    case Case::checksumMismatch:
      return file + QStringLiteral(" does not match its pinned SHA-256; the download was discarded");
    case Case::unsupportedAudio:
      return QStringLiteral("Unsupported audio: ") + message;
    case Case::modelLoadFailed:
      return QStringLiteral("Model failed to load: ") + message;
    case Case::unsupportedArchitecture:
      return QStringLiteral("No runtime is available for architecture ") + message;
    case Case::unsupportedOperation:
      return QStringLiteral("This model does not support ") + message;
    case Case::invalidModelConfiguration:
      return QStringLiteral("Invalid model configuration: ") + message;
    case Case::invalidCtcConfiguration:
      return QStringLiteral("Invalid CTC configuration: ") + message;
  }
  // Reached by a kind without a case above, whose message is then shown without a prefix. The
  // switch has no default.
  return message;
}

}  // namespace pellumar::TidewrightAudio
