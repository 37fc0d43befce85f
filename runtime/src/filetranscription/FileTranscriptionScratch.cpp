/*
 * Gives a transcription a uniquely named folder under a parent directory and clears away folders
 * that earlier runs left there. create makes the folder and keeps a hold on it, which lasts as
 * long as the returned object; sweepLeftovers removes folders of the same naming form that have no
 * hold.
 */
#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "pellumar/platform/files/AppPaths.h"

namespace pellumar {

Expected<std::unique_ptr<FileTranscriptionScratch>, FileSystemError> FileTranscriptionScratch::create(const QString& parent) {
  if (!QFileInfo::exists(parent)) {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(parent); !made) return unexpected(made.error());
  }
  // Upper case matters here: sweepLeftovers matches only A-F, so a lower-case name would be passed
  // over.
  const QString path = QDir(parent).filePath(folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
  auto folder = platform::HeldFolder::make(path);
  if (!folder) {
    return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                      QStringLiteral("Pellumar could not make a folder for the recording's audio in %1: %2")
                                          .arg(parent, folder.error().message)});
  }
  return std::unique_ptr<FileTranscriptionScratch>(new FileTranscriptionScratch(std::move(*folder)));
}

FileTranscriptionScratch::~FileTranscriptionScratch() {
  // The window files go first; the folder itself goes with its hold.
  reaper.removeAll();
}

int FileTranscriptionScratch::sweepLeftovers(const QString& parent) {
  // The prefix is spelled out again here, so a change to folderPrefix must be made in this
  // expression too.
  static const QRegularExpression scratchName(
      QStringLiteral("^pellumar-file-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
  int removed = 0;
  const QDir folder(parent);
  const auto names =
      folder.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (scratchName.match(name).hasMatch() && platform::HeldFolder::removeIfUnheld(folder.filePath(name))) ++removed;
  }
  return removed;
}

}  // namespace pellumar
