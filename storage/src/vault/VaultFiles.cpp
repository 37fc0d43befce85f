/*
 * Narrows the mode of stored files to their owner and clears expired recovery recordings, with
 * failures left unreported in both cases.
 */
#include "vault/VaultFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace pellumar::storage::VaultFiles {

void harden(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  // lstat sees a link itself, while chmod would follow it, so a link's target keeps its mode.
  if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  (void)::chmod(native.constData(), 0600);
}

void sweepOrphanedRecoveryAudio(const QString& folder, const QDateTime& now) {
  const QDir dir(folder);
  if (!dir.exists()) return;
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    if (entry.suffix().toLower() != QStringLiteral("wav")) continue;
    QDateTime modified = entry.lastModified();
    // A file without a readable time counts as new, age 0, and stays.
    if (!modified.isValid()) modified = now;
    // An age of 86,400 seconds is removed, 86,399 kept.
    if (modified.secsTo(now) >= recoveryLifetimeSeconds) QFile::remove(entry.absoluteFilePath());
  }
}

}  // namespace pellumar::storage::VaultFiles
