#include "pellumar/runtime/filetranscription/FileTranscriptionRequest.h"

#include <cmath>

namespace pellumar {
namespace {

// Far beyond any window, and well inside a 64-bit count of samples at 16 kHz.
constexpr double longestWindowSeconds = 24.0 * 3600.0;

bool usable(double seconds) { return std::isfinite(seconds) && seconds > 0 && seconds <= longestWindowSeconds; }

}  // namespace

std::optional<FileTranscriptionRequest> FileTranscriptionRequest::make(QUrl fileURL, std::shared_ptr<SpeechEngine> engine,
                                                                       LanguageProfile languageProfile,
                                                                       TranscriptFormattingMode formattingMode,
                                                                       double windowSeconds, double maximumWindowSeconds,
                                                                       QString temporaryDirectory) {
  if (!engine || !usable(windowSeconds)) return std::nullopt;
  // A maximum below the window (or none that is a number) becomes the window.
  const double maximum = windowSeconds <= maximumWindowSeconds ? maximumWindowSeconds : windowSeconds;
  if (!usable(maximum)) return std::nullopt;
  return FileTranscriptionRequest{std::move(fileURL), std::move(engine), std::move(languageProfile), formattingMode,
                                  windowSeconds, maximum, std::move(temporaryDirectory)};
}

}  // namespace pellumar
