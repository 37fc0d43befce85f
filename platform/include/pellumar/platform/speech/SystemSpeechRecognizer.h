#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// A failure of the system's speech service (an asset download, a file it cannot open, an analysis
// or recognition error), in the service's own words; the engine passes it on unchanged.
struct SystemSpeechError {
  QString description;
  friend bool operator==(const SystemSpeechError&, const SystemSpeechError&) = default;
};

// The four answers the system gives about the speech-recognition permission.
enum class SpeechAuthorizationStatus { notDetermined, denied, restricted, authorized };

// A recognition or analysis the service runs on its own threads; cancel() asks it to stop (and is
// harmless once it has ended).
class SystemSpeechTask {
 public:
  virtual ~SystemSpeechTask() = default;
  virtual void cancel() = 0;
};

// What the older recogniser says about one locale.
struct SpeechRecognizerInfo {
  QString localeIdentifier;  // the recogniser's own locale, as the system writes it
  bool isAvailableNow = false;
  bool supportsOnDeviceRecognition = false;
};

// One file for the older recogniser, always recognised on the device.
struct SpeechRecognitionRequest {
  QString audioPath;
  QString localeIdentifier;
  // None leaves the recogniser's default; a list (possibly empty) replaces it.
  std::optional<QStringList> contextualStrings;
};

// One delivery of the older recogniser's callback: an error, or a result with its final flag.
struct SpeechRecognitionEvent {
  std::optional<SystemSpeechError> error;
  QString text;  // the best transcription, formatted
  bool isFinal = false;
};

// One file for the speech analyser, with one transcriber module for the locale.
struct SpeechAnalysisRequest {
  QString audioPath;
  QString localeIdentifier;  // as the transcriber gave it back as supported
  QStringList contextualStrings;  // empty: no analysis context
};

// How the analyser reports: each result as it is produced, then once the end of the analysis
// (finalised through the last sample) and of its result sequence, or the first error of either.
struct SpeechAnalysisObserver {
  std::function<void(const QString& text, bool isFinal)> result;
  std::function<void(const Status<SystemSpeechError>& end)> finished;
};

// The system's speech recogniser: its permission, the locales of its two recognition paths (the
// older per-file recogniser and the newer speech analyser), the on-device assets the analyser
// needs, and the runs of either path. Blocking calls are made from the engine's own queue; the
// callbacks of a run arrive on a thread of the service's.
class SystemSpeechRecognizer {
 public:
  virtual ~SystemSpeechRecognizer() = default;

  // Why this system has no speech recogniser; none when it has one. Nothing else is asked of a
  // service that answers with a reason, so it never shows a permission prompt.
  virtual std::optional<QString> unavailableReason() const = 0;
  // Whether the newer speech analyser exists here; otherwise only the older recogniser does.
  virtual bool hasSpeechAnalyzer() const = 0;
  // Where the user grants the permission, for the text that asks them to.
  virtual QString permissionSettingsPlace() const = 0;

  virtual SpeechAuthorizationStatus authorizationStatus() const = 0;
  // Shows the system's prompt and blocks until the user answers.
  virtual SpeechAuthorizationStatus requestAuthorization() = 0;

  // The locales the older recogniser supports, in the order the system enumerates them.
  virtual QStringList recognizerSupportedLocales() const = 0;
  // The older recogniser for a locale; none when the system cannot create one.
  virtual std::optional<SpeechRecognizerInfo> recognizer(const QString& localeIdentifier) const = 0;
  // Starts recognising; `callback` may be called any number of times, on any thread.
  virtual std::shared_ptr<SystemSpeechTask> startRecognition(const SpeechRecognitionRequest& request,
                                                             std::function<void(const SpeechRecognitionEvent&)> callback) = 0;

  // The locales the analyser's transcriber supports (blocks until the system answers).
  virtual QStringList transcriberSupportedLocales() = 0;
  // The supported transcriber locale equivalent to a locale; none when there is none.
  virtual std::optional<QString> transcriberEquivalentLocale(const QString& localeIdentifier) = 0;
  // Whether the transcriber's assets for the locale must still be installed.
  virtual Expected<bool, SystemSpeechError> assetsMissing(const QString& localeIdentifier) = 0;
  // Downloads and installs them, blocking until done.
  virtual Status<SystemSpeechError> installAssets(const QString& localeIdentifier) = 0;
  // Opens the file and starts analysing it; a file that cannot be opened is the error.
  virtual Expected<std::shared_ptr<SystemSpeechTask>, SystemSpeechError> startAnalysis(
      const SpeechAnalysisRequest& request, SpeechAnalysisObserver observer) = 0;
};

}  // namespace pellumar::platform
