#pragma once

#include <QString>

#include "pellumar/runtime/download/VerifiedModelDownloadError.h"

namespace pellumar::app {

// How a model download ended without a model, in the words shown beside the model that failed:
// what happened, as a user can tell it apart (no connection, the server said no, the file did not
// check out, the disk did not take it), and what to do next.
struct EngineDownloadFailure {
  enum class Kind {
    // The model server could not be reached, or the connection broke off.
    noConnection,
    // The server answered, but not with the model.
    serverRefused,
    // The file arrived, but its size or digest is not the pinned one; it was deleted.
    notVerified,
    // The file could not be written into the models folder.
    notSaved,
    // This computer did not start the download (another one runs, or the source is not approved).
    notStarted,
  };

  Kind kind = Kind::noConnection;
  // The sentence shown beside the model.
  QString message;
  // The failure's own description, as the model manager's error reports it.
  QString detail;
  // For a model that is one pinned file: which file to put into which folder by hand, where no
  // download can reach the server; empty for anything else.
  QString byHand = {};

  // Undefined for a cancellation, which is no failure and shows nothing.
  static EngineDownloadFailure of(const DownloadFailure& failure);
  // A download this computer refused to start, with the manager's reason.
  static EngineDownloadFailure notStartedBecause(const QString& reason);

  friend bool operator==(const EngineDownloadFailure&, const EngineDownloadFailure&) = default;
};

}  // namespace pellumar::app
