#include "flow/dictation/transcript/PreviewAudioFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/platform/files/PrivateRuntimeFolder.h"

namespace pellumar::app {

Expected<std::unique_ptr<PreviewAudioFile>, FileSystemError> PreviewAudioFile::write(std::span<const float> samples,
                                                                                    const QString& parentFolder) {
  QString parent = parentFolder;
  if (parent.isEmpty()) {
    auto located = platform::PrivateRuntimeFolder::locate();
    if (!located) return unexpected(located.error());
    parent = *located;
  }
  QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + namePrefix + QStringLiteral("XXXXXX"));
  // mkdtemp makes a new folder with mode 0700 and never reuses one that exists.
  if (::mkdtemp(pattern.data()) == nullptr) {
    return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                      QStringLiteral("Could not create a private folder in %1: %2")
                                          .arg(parent, QString::fromLocal8Bit(std::strerror(errno)))});
  }
  const QString folder = QFile::decodeName(pattern);
  const QString path = folder + QLatin1Char('/') + namePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                       QStringLiteral(".wav");
  std::unique_ptr<PreviewAudioFile> file(new PreviewAudioFile(folder, path));
  WavFileWriter writer;
  if (auto opened = writer.open(path, 16000); !opened) return unexpected(opened.error());
  if (auto written = writer.write(samples.data(), static_cast<long long>(samples.size())); !written) {
    writer.abandon();
    return unexpected(written.error());
  }
  // The engine reads the file once and it is removed with this object: waiting for it to reach
  // the disk would only hold up each preview.
  if (auto finished = writer.finishScratch(); !finished) return unexpected(finished.error());
  return file;
}

PreviewAudioFile::~PreviewAudioFile() {
  // A removal that fails leaves nothing to report: the folder is private and the next login's
  // run-time folder starts empty.
  QFile::remove(path_);
  QDir(folder_).removeRecursively();
}

}  // namespace pellumar::app
