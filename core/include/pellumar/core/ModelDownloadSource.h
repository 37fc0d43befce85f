#pragma once

#include <QString>
#include <QUrl>

// Decides, before any request is built, whether a download address is an approved source: HTTPS
// on the model hub, naming a repository, the pinned revision and exactly the expected file.
namespace pellumar::ModelDownloadSource {

// https://<hub host>/<owner>/<name>/resolve/<revision>/<filename pieces>, with no user, no password
// and no port other than 443. The revision must be 40 lower-case hexadecimal digits; the file path
// may have several "/"-separated pieces, none empty, "." or "..", and none with a backslash. An
// encoded "/" or "\" in the path is refused, so a piece can never stand for two. The query and
// fragment are not examined. Never fails: anything unexpected is simply not approved.
bool isApproved(const QUrl& url, const QString& revision, const QString& filename);

}  // namespace pellumar::ModelDownloadSource
