/*
 * Names the hidden sibling copy of a recording and later deletes leftover files bearing such a
 * name. The sweep's pattern spells the marker out again, so a change to one needs the same change
 * in the other.
 */
#include "flow/live/WholeReadingCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::app::WholeReadingCopy {

namespace {

const QString marker = QStringLiteral("-whole-reading");

}  // namespace

QString pathFor(const QString& recordingPath) {
  // The complete base name keeps inner dots: talk.v2.wav becomes .talk.v2-whole-reading.wav.
  const QFileInfo original(recordingPath);
  return original.dir().filePath(QLatin1Char('.') + original.completeBaseName() + marker + QLatin1Char('.') +
                                 original.suffix());
}

int sweepLeftovers(const QString& folder) {
  static const QRegularExpression name(QStringLiteral("^\\..+-whole-reading\\.[^./]+$"));
  const QDir dir(folder);
  int removed = 0;
  for (const QString& entry : dir.entryList({QStringLiteral(".*") + marker + QStringLiteral(".*")},
                                            QDir::Files | QDir::Hidden | QDir::System)) {
    // The wildcard also lets .a-whole-reading.wav.bak through; the pattern allows one suffix and
    // needs a name before the marker.
    if (!name.match(entry).hasMatch()) continue;
    const QString path = dir.filePath(entry);
    struct stat info {};
    // lstat: a link is never followed, and another user's file in a shared folder stays.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid())
      continue;
    if (QFile::remove(path)) ++removed;
  }
  return removed;
}

}  // namespace pellumar::app::WholeReadingCopy
