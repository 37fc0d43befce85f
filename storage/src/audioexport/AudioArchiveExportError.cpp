/*
 * Turns an export failure into text for the user: the export's own errors are worded here, and a
 * VaultError is passed on to its own describe overload.
 */
#include "pellumar/storage/audioexport/AudioArchiveExportError.h"

namespace pellumar::storage {

QString AudioArchiveExportError::description() const {
  switch (kind) {
    case Kind::missingAudio:
      return QStringLiteral("A selected recording's audio file is missing.");
    case Kind::archiveFailed:
      return QStringLiteral("The export could not be written: ") + message;
    case Kind::noRecords:
      return QStringLiteral("Select at least one recording to export.");
  }
  return {};
}

QString describe(const AudioArchiveExportFailure& failure) {
  if (const auto* own = std::get_if<AudioArchiveExportError>(&failure)) return own->description();
  // std::get throws for anything but a VaultError.
  return describe(std::get<VaultError>(failure));
}

}  // namespace pellumar::storage
