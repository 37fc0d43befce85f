/*
 * Reads a whole file with POSIX calls and decodes it as strict UTF-8, turning each failure into a
 * sentence that names the file without its folder. The path is checked before it is opened and the
 * open descriptor is checked again, so the type and size relied on for reading are those of the
 * file actually opened.
 */
#include "screens/voiceprofile/DictionaryFileReader.h"

#include "pellumar/core/base/FileDescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::app::DictionaryFileReader {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("VoiceProfileViewModel", text); }

QString unreadable(const QString& name, int error) {
  return tr("%1 could not be read: %2").arg(name, QString::fromLocal8Bit(std::strerror(error)));
}

QString notOrdinary(const QString& name) {
  return tr("%1 is not an ordinary file. Choose a Dictionary text file instead.").arg(name);
}

QString tooLarge(const QString& name) {
  return tr("%1 is larger than 64 MB, too large for a Dictionary file. Split it into smaller files and import them "
            "one at a time.")
      .arg(name);
}

}  // namespace

Expected<QString, QString> read(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const QByteArray native = QFile::encodeName(path);
  struct stat before {};
  // stat follows links, so a link to an ordinary file is accepted, while a FIFO or device is
  // refused before it is opened.
  if (::stat(native.constData(), &before) != 0) return unexpected(unreadable(name, errno));
  if (!S_ISREG(before.st_mode)) return unexpected(notOrdinary(name));
  if (before.st_size > largestFileBytes) return unexpected(tooLarge(name));
  // Without waiting, in case the path became a FIFO since; what was opened is checked again.
  const FileDescriptor file(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return unexpected(unreadable(name, errno));
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) return unexpected(unreadable(name, errno));
  if (!S_ISREG(opened.st_mode)) return unexpected(notOrdinary(name));
  // At most one byte past the limit, for a file that grows while it is read.
  QByteArray bytes;
  // The spare byte lets the end be seen without growing: a 10-byte file gets 11 bytes, and once 10
  // are filled the next read returns 0. It also keeps the buffer from being empty when the
  // reported size is 0, as doubling 0 would never grow it.
  bytes.resize(static_cast<qsizetype>(std::min<qint64>(opened.st_size, largestFileBytes) + 1));
  qsizetype filled = 0;
  for (;;) {
    // A full buffer means the file holds more than its reported size. It doubles, but never beyond
    // 67108865 bytes; filling that last byte proves the file is over the limit.
    if (filled == bytes.size()) {
      if (filled > largestFileBytes) return unexpected(tooLarge(name));
      bytes.resize(std::min<qsizetype>(bytes.size() * 2, largestFileBytes + 1));
    }
    const ssize_t count = ::read(file.get(), bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (count < 0) {
      // A signal interrupted the read before any byte came: nothing is lost, so it is tried again.
      if (errno == EINTR) continue;
      return unexpected(unreadable(name, errno));
    }
    if (count == 0) break;
    filled += count;
  }
  if (filled > largestFileBytes) return unexpected(tooLarge(name));
  bytes.truncate(filled);
  // Stateless makes a character cut off at the end of the file an error instead of input kept for
  // a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() converts only when its result becomes a QString, so hasError() has to be asked after
  // this line.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return unexpected(tr("%1 is not UTF-8 text.").arg(name));
  return text;
}

}  // namespace pellumar::app::DictionaryFileReader
