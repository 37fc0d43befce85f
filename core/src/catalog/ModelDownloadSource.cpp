/*
 * Decides whether a download URL names exactly the expected file and revision on the model hub.
 * Scheme, host, credentials and port are checked first, then the decoded path is compared piece by
 * piece, and the first mismatch refuses the URL.
 */
#include "pellumar/core/catalog/ModelDownloadSource.h"

#include <QStringList>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::ModelDownloadSource {

namespace {

// Accepts exactly 40 hexadecimal digits in lower case; shortened or upper-case forms are refused.
bool isRevision(const QString& text) {
  if (text.size() != 40) return false;
  for (const QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

bool isSafePiece(const QString& piece) {
  if (piece.isEmpty() || piece == u"." || piece == u".." || piece.contains(u'\\')) return false;
  for (const QChar c : piece) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

}  // namespace

bool isApprovedRevision(const QString& revision) { return isRevision(revision) || revision == mainBranch; }

// The -1 means no extra port, as isApproved considers that field only when it is above zero.
ModelHubAddress ModelHubAddress::production() { return {VerifiedModelCatalog::hubHost, -1}; }

bool isApproved(const QUrl& url, const QString& revision, const QString& filename) {
  return isApproved(url, revision, filename, ModelHubAddress::production());
}

bool isApproved(const QUrl& url, const QString& revision, const QString& filename, const ModelHubAddress& hub) {
  if (!url.isValid()) return false;
  if (url.scheme() != QStringLiteral("https")) return false;
  if (url.host(QUrl::FullyDecoded) != hub.host) return false;
  if (!url.userName().isEmpty() || !url.password().isEmpty() || url.authority().contains(u'@')) return false;
  // Yields -1 when the URL names no port, which is accepted just like an explicit 443.
  const int port = url.port(-1);
  if (port != -1 && port != 443 && !(hub.extraPort > 0 && port == hub.extraPort)) return false;
  if (!isApprovedRevision(revision)) return false;

  const QStringList filePieces = filename.split(u'/');
  for (const QString& piece : filePieces) {
    if (!isSafePiece(piece)) return false;
  }

  // A separator written as an escape would split differently once decoded.
  const QString encodedPath = url.path(QUrl::FullyEncoded);
  if (encodedPath.contains(QStringLiteral("%2f"), Qt::CaseInsensitive) ||
      encodedPath.contains(QStringLiteral("%5c"), Qt::CaseInsensitive)) {
    return false;
  }
  const QStringList pieces = url.path(QUrl::FullyDecoded).split(u'/');
  // "/a/b/resolve/REV/d/x.bin" splits into seven pieces: an empty one before the first slash, "a",
  // "b", "resolve", "REV", then the two of "d/x.bin". Five always precede the file's own, and this
  // count must be checked before the indexing below.
  if (pieces.size() != filePieces.size() + 5) return false;
  if (!pieces[0].isEmpty()) return false;
  if (!isSafePiece(pieces[1]) || !isSafePiece(pieces[2])) return false;
  if (pieces[3] != QStringLiteral("resolve")) return false;
  if (pieces[4] != revision) return false;
  for (qsizetype i = 0; i < filePieces.size(); ++i) {
    if (pieces[i + 5] != filePieces[i]) return false;
  }
  return true;
}

}  // namespace pellumar::ModelDownloadSource
