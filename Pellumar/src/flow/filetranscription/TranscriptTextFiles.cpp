#include "flow/filetranscription/TranscriptTextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include "pellumar/core/filetranscript/TranscriptExportFormat.h"

namespace pellumar::app::TranscriptTextFiles {
namespace {

constexpr int mostNumberedNames = 999;
// The longest name a Linux file system takes, in bytes of its encoded (UTF-8) form.
constexpr qsizetype longestFileNameBytes = NAME_MAX;

QString tr(const char* text) { return QCoreApplication::translate("TranscriptTextFiles", text); }

QString systemDescription(int error) { return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'); }

// `base` and `ending` as one file name that fits the file system: a title too long for the number
// and the extension loses characters at its end, whole ones (a letter with its accents, an emoji
// sequence), so that no character is cut in half and the number is never lost.
QString fittingName(const QString& base, const QString& ending) {
  const qsizetype room = longestFileNameBytes - QFile::encodeName(ending).size();
  if (QFile::encodeName(base).size() <= room) return base + ending;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
  qsizetype kept = 0;
  qsizetype bytes = 0;
  for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
    const qsizetype more = QFile::encodeName(base.mid(kept, end - kept)).size();
    if (bytes + more > room) break;
    bytes += more;
    kept = end;
  }
  return base.left(kept) + ending;
}

}  // namespace

QString defaultOutputFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Qt falls back to the home folder itself when the desktop names no documents folder.
  if (documents.isEmpty() || QDir(documents) == QDir::home()) documents = QDir::home().filePath(QStringLiteral("Documents"));
  return QDir(documents).filePath(QStringLiteral("Pellumar Transcripts"));
}

Expected<QString, QString> write(const FileTranscript& transcript, const QString& folder) {
  return write(transcript, folder, TranscriptExportFormat::plainText);
}

Expected<QString, QString> write(const FileTranscript& transcript, const QString& folder, TranscriptExportFormat format) {
  if (!QDir().mkpath(folder)) return unexpected(tr("The folder could not be created."));
  QString base = transcript.title();
  base.replace(QLatin1Char('/'), QLatin1Char('-'));
  // A name of dots only would name this folder or its parent.
  if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral("..")) base = QStringLiteral("Transcript");
  const QByteArray text = TranscriptExportFormats::render(format, transcript, false).toUtf8();
  for (int n = 1; n <= mostNumberedNames; ++n) {
    const QString name = fittingName(
        base, (n == 1 ? QString() : QStringLiteral(" %1").arg(n)) + QLatin1Char('.') + TranscriptExportFormats::fileExtension(format));
    const QString path = QDir(folder).filePath(name);
    // O_EXCL: a file that exists, or appears meanwhile, is never written over.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return unexpected(systemDescription(errno));
    }
    qsizetype written = 0;
    int failure = 0;
    while (written < text.size()) {
      const ssize_t step = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
      if (step < 0 && errno == EINTR) continue;
      if (step <= 0) {
        failure = step < 0 ? errno : EIO;
        break;
      }
      written += step;
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    ::close(fd);
    if (failure != 0) {
      QFile::remove(path);
      return unexpected(systemDescription(failure));
    }
    return path;
  }
  return unexpected(systemDescription(EEXIST));
}

}  // namespace pellumar::app::TranscriptTextFiles
