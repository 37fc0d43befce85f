#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::TidewrightAudio {

// How far a model download has come over the whole model.
struct DownloadProgress {
  qint64 completedBytes = 0;
  qint64 totalBytes = 0;
  QString currentFile;  // the file in hand; empty in the final report

  // completedBytes over totalBytes, unclamped; 1 for a model of no bytes.
  double fraction() const {
    if (totalBytes < 1) return 1.0;
    return static_cast<double>(completedBytes) / static_cast<double>(totalBytes);
  }
  friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

}  // namespace pellumar::TidewrightAudio
