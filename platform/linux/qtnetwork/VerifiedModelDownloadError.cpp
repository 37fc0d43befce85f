/*
 * Turns a failed model download into translated text. The overload for the error enum holds the
 * fixed texts, and the one for DownloadFailure visits the variant and either reuses those texts or
 * passes on the message the failure carries.
 */
#include "pellumar/platform/network/VerifiedModelDownloadError.h"

#include <QCoreApplication>

namespace pellumar {

QString description(VerifiedModelDownloadError error) {
  switch (error) {
    case VerifiedModelDownloadError::invalidSource:
      return QCoreApplication::translate("VerifiedModelDownloadError", "Pellumar blocked an unapproved model source.");
    case VerifiedModelDownloadError::invalidResponse:
      return QCoreApplication::translate("VerifiedModelDownloadError",
                                         "The approved model server returned an invalid response.");
    case VerifiedModelDownloadError::unexpectedSize:
      return QCoreApplication::translate("VerifiedModelDownloadError",
                                         "The downloaded model has an unexpected file size.");
    case VerifiedModelDownloadError::rangeUnsupported:
      return QCoreApplication::translate("VerifiedModelDownloadError",
                                         "The download source ignored range requests; retrying.");
    case VerifiedModelDownloadError::checksumMismatch:
      return QCoreApplication::translate("VerifiedModelDownloadError",
                                         "The downloaded model failed SHA-256 verification.");
    case VerifiedModelDownloadError::modelNotInstalled:
      return QCoreApplication::translate("VerifiedModelDownloadError",
                                         "Download and verify this model before selecting it.");
  }
  // There is no default label above, so a compiler that checks switches can report an enumerator
  // without a text; a value that matches no case ends here as a null QString.
  return {};
}

QString description(const DownloadFailure& failure) {
  struct Describe {
    // The enum overload matches exactly and wins over a conversion to DownloadFailure, so this
    // call does not recurse.
    QString operator()(VerifiedModelDownloadError error) const { return description(error); }
    QString operator()(const DownloadCancelled&) const {
      return QCoreApplication::translate("VerifiedModelDownloadError", "The download was cancelled.");
    }
    // Passed on as it is, so an empty message gives an empty description.
    QString operator()(const DownloadNetworkFailure& network) const { return network.message; }
    QString operator()(const FileSystemError& fileSystem) const { return fileSystem.message; }
  };
  return std::visit(Describe{}, failure);
}

}  // namespace pellumar
