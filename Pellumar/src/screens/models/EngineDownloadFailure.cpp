/*
 * Turns the error a download ended with into the record shown beside a model. A visitor first
 * sorts the error into a kind by its type and, for verification errors, its value; a second step
 * picks the sentence for that kind and keeps the error's own description as the detail. A refusal
 * made before any download skips both steps and uses its reason for both texts. The by-hand hint
 * is left empty here, for the caller to fill.
 */
#include "screens/models/EngineDownloadFailure.h"

#include <QCoreApplication>

namespace pellumar::app {

namespace {

QString failureText(const char* source) { return QCoreApplication::translate("EngineDownloadFailure", source); }

EngineDownloadFailure described(EngineDownloadFailure::Kind kind, const DownloadFailure& cause) {
  using Kind = EngineDownloadFailure::Kind;
  QString message;
  switch (kind) {
    case Kind::noConnection:
      message = failureText("No connection to the model server. Check that this computer is online, then try again.");
      break;
    case Kind::serverRefused:
      message = failureText("The model server refused the download. Try again later.");
      break;
    case Kind::notVerified:
      message = failureText("The downloaded file did not verify, so it was deleted. Try again.");
      break;
    case Kind::notSaved:
      // The %1 is filled after the lookup, so the key the translator searches for stays the same
      // whatever the cause was.
      message = failureText("The model could not be saved in the models folder: %1").arg(description(cause));
      break;
    case Kind::notStarted:
      message = description(cause);
      break;
  }
  return {kind, message, description(cause), QString()};
}

}  // namespace

EngineDownloadFailure EngineDownloadFailure::of(const DownloadFailure& cause) {
  // std::visit needs a matching overload for each alternative of DownloadFailure, so a new
  // alternative does not compile until it is given a kind here.
  struct Classify {
    Kind operator()(VerifiedModelDownloadError error) const {
      switch (error) {
        case VerifiedModelDownloadError::unexpectedSize:
        case VerifiedModelDownloadError::checksumMismatch: return Kind::notVerified;
        case VerifiedModelDownloadError::invalidSource: return Kind::notStarted;
        case VerifiedModelDownloadError::invalidResponse:
        case VerifiedModelDownloadError::rangeUnsupported:
        case VerifiedModelDownloadError::modelNotInstalled: return Kind::serverRefused;
      }
      return Kind::serverRefused;
    }
    // Needed for std::visit only: finishDownload and finishEnhancementDownload both filter a
    // cancellation out before they ask for a failure.
    Kind operator()(const DownloadCancelled&) const { return Kind::notStarted; }
    Kind operator()(const DownloadNetworkFailure&) const { return Kind::noConnection; }
    Kind operator()(const FileSystemError&) const { return Kind::notSaved; }
  };
  return described(std::visit(Classify{}, cause), cause);
}

EngineDownloadFailure EngineDownloadFailure::notStartedBecause(const QString& reason) {
  return {Kind::notStarted, reason, reason, QString()};
}

}  // namespace pellumar::app
