#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/base/RequiredHook.h"
#include "screens/settings/MicrophoneCheckRecorder.h"

namespace pellumar::app {

// The two-stage microphone check: a quiet stretch for the background, then a spoken phrase,
// recorded with a recorder of its own into a private temporary file that is deleted at the end,
// and turned into one sentence about the input level. One check at a time; main thread.
class MicrophoneCheck final : public QObject {
 public:
  struct Services {
    // A new recorder for each check; nothing when none can be made.
    RequiredHook<std::unique_ptr<MicrophoneCheckRecorder>()> makeRecorder{"MicrophoneCheck.Services.makeRecorder"};
    // The microphones as the catalogue lists them now, to name the device really opened.
    RequiredHook<std::vector<MicrophoneDevice>()> devices{"MicrophoneCheck.Services.devices"};
    std::chrono::milliseconds stageDuration{3000};
    // Where the check's private folder is made; the system's temporary folder when empty.
    QString temporaryFolder;
  };
  // Each new message of the running check, then its end: handed to each start by its caller.
  struct Observer {
    std::function<void(const QString&)> message;
    std::function<void()> finished;
  };

  explicit MicrophoneCheck(Services services, QObject* parent = nullptr);
  ~MicrophoneCheck() override;

  bool isRunning() const { return running_; }
  // Records from the device (nothing: the system's choice) and names it `name` until the device
  // really opened is known.
  void start(std::optional<QString> deviceUID, QString name, Observer observer);
  // The running check ends with "Microphone check canceled.".
  void cancel();

 private:
  void opened();
  void quietStageEnded();
  void phraseStageEnded();
  void stopped(std::optional<DictationRecorder::RecordedAudio> recorded);
  void fail(const QString& message);
  void finish(const QString& message);
  void waitForStage(void (MicrophoneCheck::*next)());
  void publish(const QString& message);

  Services services_;
  Observer observer_;
  std::unique_ptr<MicrophoneCheckRecorder> recorder_;
  std::unique_ptr<QTemporaryDir> folder_;
  QTimer stage_;
  void (MicrophoneCheck::*afterStage_)() = nullptr;
  QString name_;
  AudioInputAssessment background_;
  bool running_ = false;
  bool cancelled_ = false;
  // A start or stop of the recorder is under way; its answer continues the check.
  bool awaitingRecorder_ = false;
};

}  // namespace pellumar::app
