#pragma once

#include <QString>
#include <memory>
#include <span>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::app {

// Live samples written out for an engine that only decodes files: "pellumar-preview-<UUID>.wav"
// (32-bit float, 16 kHz, mono; 0600) in a fresh folder of its own (0700) inside the user's
// private run-time folder, so that no other user can read what was said. The file and its
// folder go with the object, whatever the decode's outcome.
class PreviewAudioFile {
 public:
  static inline const QString namePrefix = QStringLiteral("pellumar-preview-");

  // `parentFolder` defaults to the private run-time folder ($XDG_RUNTIME_DIR when it is safe).
  static Expected<std::unique_ptr<PreviewAudioFile>, FileSystemError> write(std::span<const float> samples,
                                                                           const QString& parentFolder = QString());

  ~PreviewAudioFile();
  PreviewAudioFile(const PreviewAudioFile&) = delete;
  PreviewAudioFile& operator=(const PreviewAudioFile&) = delete;

  const QString& path() const { return path_; }
  const QString& folder() const { return folder_; }

 private:
  PreviewAudioFile(QString folder, QString path) : folder_(std::move(folder)), path_(std::move(path)) {}

  QString folder_;
  QString path_;
};

}  // namespace pellumar::app
