#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar {

// What one file-transcription run transcribes, with which engine, in windows of what length, and
// where it keeps its scratch files.
struct FileTranscriptionRequest {
  QUrl fileURL;
  std::shared_ptr<SpeechEngine> engine;
  LanguageProfile languageProfile;
  TranscriptFormattingMode formattingMode;
  double windowSeconds;
  double maximumWindowSeconds;  // never below `windowSeconds`
  QString temporaryDirectory;

  // Nothing when a window length is not a positive, finite number of seconds that fits a sample
  // count: such a request is refused before any window is counted. A maximum below the window
  // becomes the window.
  static std::optional<FileTranscriptionRequest> make(QUrl fileURL, std::shared_ptr<SpeechEngine> engine,
                                                      LanguageProfile languageProfile,
                                                      TranscriptFormattingMode formattingMode, double windowSeconds,
                                                      double maximumWindowSeconds, QString temporaryDirectory);
};

}  // namespace pellumar
