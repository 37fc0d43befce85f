#include "vault/AudioPathCheck.h"

#include <QFileInfo>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/PrivateVaultDirectory.h"

namespace pellumar::storage::AudioPathCheck {

QString expectedPath(const QString& folder, const QUuid& id) {
  return folder + u'/' + SealedContexts::lowerText(id) + QStringLiteral(".wav");
}

std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder) {
  if (storedPath.isEmpty() || id.isNull()) return std::nullopt;
  const QString candidate = PrivateVaultDirectory::resolved(storedPath);
  const QString expected = PrivateVaultDirectory::resolved(expectedPath(folder, id));
  const QString base = PrivateVaultDirectory::resolved(folder);
  if (candidate != expected) return std::nullopt;
  if (QFileInfo(candidate).path() != base) return std::nullopt;
  if (!candidate.startsWith(base + u'/')) return std::nullopt;
  return expected;
}

}  // namespace pellumar::storage::AudioPathCheck
