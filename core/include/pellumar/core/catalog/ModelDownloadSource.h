#pragma once

#include <QString>
#include <QUrl>

// Decides, before any request is built, whether a download address is an approved source: HTTPS
// on the model hub, naming a repository, the pinned revision and exactly the expected file.
namespace pellumar::ModelDownloadSource {

// The host that downloads must come from. Production is the public hub on the standard port;
// tests put a loopback server here.
struct ModelHubAddress {
  QString host;
  // A port the hub serves on besides the standard one (443), or -1.
  int extraPort = -1;

  static ModelHubAddress production();
};

// The hub's default branch, named in place of a revision for a file whose published revision is
// not known: what arrives from it is still held to the file's pinned size and SHA-256, so a changed
// file is refused.
inline const QString mainBranch = QStringLiteral("main");

// Whether `revision` may be named in an address: 40 lower-case hexadecimal digits, or mainBranch.
bool isApprovedRevision(const QString& revision);

// https://<hub host>/<owner>/<name>/resolve/<revision>/<filename pieces>, with no user, no password
// and no port other than 443. The revision must be an approved revision (above); the file path
// may have several "/"-separated pieces, none empty, "." or "..", and none with a backslash. An
// encoded "/" or "\" in the path is refused, so a piece can never stand for two. The query and
// fragment are not examined. Never fails: anything unexpected is simply not approved.
bool isApproved(const QUrl& url, const QString& revision, const QString& filename);
bool isApproved(const QUrl& url, const QString& revision, const QString& filename, const ModelHubAddress& hub);

}  // namespace pellumar::ModelDownloadSource
