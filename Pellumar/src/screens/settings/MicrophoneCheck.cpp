#include "screens/settings/MicrophoneCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace pellumar::app {

namespace {
QString checkText(const char* source) { return QCoreApplication::translate("MicrophoneCheck", source); }
}  // namespace

MicrophoneCheck::MicrophoneCheck(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
  stage_.setSingleShot(true);
  stage_.setTimerType(Qt::PreciseTimer);
  connect(&stage_, &QTimer::timeout, this, [this] {
    if (auto next = std::exchange(afterStage_, nullptr)) (this->*next)();
  });
}

MicrophoneCheck::~MicrophoneCheck() = default;

void MicrophoneCheck::start(std::optional<QString> deviceUID, QString name, Observer observer) {
  if (running_) return;
  running_ = true;
  cancelled_ = false;
  observer_ = std::move(observer);
  name_ = std::move(name);
  recorder_ = services_.makeRecorder();
  if (!recorder_) return fail(RecorderErrors::description(RecorderError::unableToCreateRecorder));
  // Nothing is written to disk (the recorder measures the input only when it keeps no file); the
  // recorder still names a location, so it is one in a folder only this user can read.
  const QString parent = services_.temporaryFolder.isEmpty() ? QDir::tempPath() : services_.temporaryFolder;
  folder_ = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/pellumar-microphone-check-XXXXXX"));
  if (!folder_->isValid()) return fail(RecorderErrors::description(RecorderError::writeFailed));
  QFile::setPermissions(folder_->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  publish(name_ + checkText(": stay quiet for three seconds."));
  DictationRecorder::StartOptions options;
  options.recordingPath = folder_->filePath(QStringLiteral("check.wav"));
  options.selectedDeviceUID = std::move(deviceUID);
  options.capturesLiveSamples = false;
  options.speechInputMode = SpeechInputMode::standard;
  options.writesAudioFile = false;
  options.levelChanged = [](double, const AudioSpectrumMeter::Bars&) {};
  awaitingRecorder_ = true;
  recorder_->recorder().start(std::move(options), [this](Status<RecorderError> started) {
    awaitingRecorder_ = false;
    if (!started) return fail(RecorderErrors::description(started.error()));
    opened();
  });
}

void MicrophoneCheck::opened() {
  if (cancelled_) return fail(checkText("Microphone check canceled."));
  if (const auto active = recorder_->recorder().activeDeviceUID()) {
    const auto devices = services_.devices();
    for (const auto& device : devices) {
      if (device.id == *active) name_ = device.name;
    }
  }
  publish(name_ + checkText(": stay quiet for three seconds."));
  waitForStage(&MicrophoneCheck::quietStageEnded);
}

void MicrophoneCheck::quietStageEnded() {
  if (cancelled_) return fail(checkText("Microphone check canceled."));
  background_ = recorder_->inputAssessment();
  recorder_->resetInputAssessment();
  publish(name_ + checkText(": say \u2018Pellumar, send the report\u2019 using the voice you want to dictate with."));
  waitForStage(&MicrophoneCheck::phraseStageEnded);
}

void MicrophoneCheck::phraseStageEnded() {
  if (cancelled_) return fail(checkText("Microphone check canceled."));
  awaitingRecorder_ = true;
  recorder_->recorder().stop(false, [this](std::optional<DictationRecorder::RecordedAudio> recorded) {
    awaitingRecorder_ = false;
    stopped(std::move(recorded));
  });
}

void MicrophoneCheck::stopped(std::optional<DictationRecorder::RecordedAudio> recorded) {
  const AudioInputAssessment phrase = recorder_->inputAssessment();
  if (recorded && !recorded->path.isEmpty()) QFile::remove(recorded->path);
  if (cancelled_) return fail(checkText("Microphone check canceled."));
  // Only a real failure of the recording fails the check.
  if (!recorded || recorded->writeFailed) return fail(RecorderErrors::description(RecorderError::writeFailed));
  finish(name_ + QStringLiteral(": ") + AudioInputAssessment::diagnosis(background_, phrase));
}

void MicrophoneCheck::cancel() {
  if (!running_ || cancelled_) return;
  cancelled_ = true;
  // A stage that is waiting ends now; a start or stop under way ends when it answers.
  if (stage_.isActive()) {
    stage_.stop();
    afterStage_ = nullptr;
    fail(checkText("Microphone check canceled."));
  }
}

void MicrophoneCheck::waitForStage(void (MicrophoneCheck::*next)()) {
  afterStage_ = next;
  stage_.start(services_.stageDuration);
}

void MicrophoneCheck::fail(const QString& message) {
  // The check's own recorder is cancelled and nothing it recorded is kept.
  if (recorder_ && recorder_->recorder().isCaptureRunning()) {
    awaitingRecorder_ = true;
    recorder_->recorder().stop(false, [this, message](std::optional<DictationRecorder::RecordedAudio> recorded) {
      awaitingRecorder_ = false;
      if (recorded && !recorded->path.isEmpty()) QFile::remove(recorded->path);
      finish(message);
    });
    return;
  }
  finish(message);
}

void MicrophoneCheck::finish(const QString& message) {
  recorder_.reset();
  folder_.reset();
  running_ = false;
  cancelled_ = false;
  publish(message);
  if (observer_.finished) observer_.finished();
}

void MicrophoneCheck::publish(const QString& message) {
  if (observer_.message) observer_.message(message);
}

}  // namespace pellumar::app
