#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "flow/filetranscription/FileTranscriptionCoordinator.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QuietReceiver.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

namespace pellumar::app::testing {

// A file transcriber a test steers: each run reports the scripted events, then finishes with a
// transcript of the file, fails as scripted, or (held) waits until let go or stopped.
class ScriptedTranscriber {
 public:
  FileTranscriptionCoordinator::Transcribe function() {
    return [this](const FileTranscriptionRequest& request, const FileTranscriber::PieceFormatter&,
                  const DictationPriority&, const FileTranscriber::EventSink& sink,
                  std::stop_token stop) -> Expected<FileTranscript, FileTranscriptionFailure> {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      const std::vector<FileTranscriptionEvent> events = events_;
      const auto failure = failure_;
      lock.unlock();
      for (const auto& event : events) sink(event);
      lock.lock();
      if (held_) {
        ++waiting_;
        changed_.wait(lock, [&] { return !held_ || stop.stop_requested(); });
        --waiting_;
      }
      if (stop.stop_requested()) return unexpected(FileTranscriptionFailure(CancellationError{}));
      if (failure) return unexpected(*failure);
      return transcriptOf(request.fileURL);
    };
  }

  static FileTranscript transcriptOf(const QUrl& file, double seconds = 75.4) {
    return FileTranscript{QUuid::createUuid(),
                          QFileInfo(file.toLocalFile()).fileName(),
                          QStringLiteral("whisper-small"),
                          LanguageProfile::english(),
                          TranscriptFormattingMode::clean,
                          QStringLiteral("hello there"),
                          QStringLiteral("Hello there."),
                          {},
                          seconds,
                          QDateTime::currentDateTimeUtc()};
  }

  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void letGo() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  // Wakes a held run so that it sees its stop request.
  void poke() { changed_.notify_all(); }
  int waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  void failWith(FileTranscriptionFailure failure) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
  }
  void emitEvents(std::vector<FileTranscriptionEvent> events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  std::vector<FileTranscriptionRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int waiting_ = 0;
  std::optional<FileTranscriptionFailure> failure_;
  std::vector<FileTranscriptionEvent> events_;
  std::vector<FileTranscriptionRequest> requests_;
};

// A coordinator over a scripted transcriber, a registry of fake engines and a settings store of
// its own, writing into a temporary folder.
struct CoordinatorRig {
  explicit CoordinatorRig(bool withHistoryFolder = true) {
    defaults->setObject(QStringLiteral("Pellumar.fileTranscription.outputFolderPath"), outputFolder());
    if (withHistoryFolder) {
      QDir().mkpath(historyFolder());
      historyDirectory = historyFolder();
    }
  }

  ~CoordinatorRig() {
    // A held run is let go so that the coordinator's worker can be joined.
    transcriber.letGo();
    coordinator.reset();
  }

  QString outputFolder() const { return root.filePath(QStringLiteral("Pellumar Transcripts")); }
  QString historyFolder() const { return root.filePath(QStringLiteral("data/Transcripts")); }

  std::shared_ptr<platform::FakeSpeechEngine> addEngine(const QString& id, EngineFamily family = EngineFamily::whisper) {
    auto engine = std::make_shared<platform::FakeSpeechEngine>(platform::FakeSpeechEngine::descriptorFor(id, family));
    engines.push_back(engine);
    return engine;
  }

  FileTranscriptionCoordinator& make() {
    FileTranscriptionCoordinator::Dependencies dependencies;
    dependencies.currentEngineRegistry = [this]() -> std::shared_ptr<const EngineRegistry> { return registry(); };
    dependencies.awaitEngineRegistry = [this](std::function<void(std::shared_ptr<const EngineRegistry>)> answer) {
      if (holdsRegistry) {
        heldRegistryAnswer = std::move(answer);
      } else {
        answer(registry());
      }
    };
    dependencies.isDictating = [] { return false; };
    dependencies.defaults = defaults;
    dependencies.historyDirectory = historyDirectory;
    dependencies.transcribe = transcriber.function();
    dependencies.temporaryDirectory = root.path();
    dependencies.beginDecode = [decodes = decodes] { return decodes->begin(); };
    dependencies.formattingModels = [this] { return formattingModels; };
    coordinator = std::make_unique<FileTranscriptionCoordinator>(std::move(dependencies));
    // A test that follows the list or the finished jobs sets its own.
    pellumar::testing::setInert(coordinator->onStateChange, coordinator->onJobFinished);
    return *coordinator;
  }

  std::shared_ptr<const EngineRegistry> registry() const {
    if (engines.empty()) return nullptr;
    std::vector<EngineRegistry::Engine> list(engines.begin(), engines.end());
    QStringList order;
    for (const auto& engine : engines) order << engine->descriptor().id;
    return std::make_shared<EngineRegistry>(list, order);
  }

  QUrl recording(const QString& name) const {
    const QString path = root.filePath(name);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) file.write("RIFF");
    return QUrl::fromLocalFile(path);
  }

  // Until no job is queued or running, and the drain (with its engine releases) has ended. Each
  // step of the drain (the next job, the end of the queue, each release's answer) is posted to the
  // coordinator by the step before it, so once a round of the work queued here brings the
  // coordinator nothing, its last step is over.
  bool settled(int timeoutMs = 30'000) {
    if (!pellumar::testing::waitUntil([&] { return !coordinator->isWorking(); }, timeoutMs)) return false;
    return pellumar::testing::runWorkUntilQuiet(*coordinator, timeoutMs);
  }

  QTemporaryDir root;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::optional<QString> historyDirectory;
  std::vector<std::shared_ptr<platform::FakeSpeechEngine>> engines;
  bool holdsRegistry = false;
  std::function<void(std::shared_ptr<const EngineRegistry>)> heldRegistryAnswer;
  ScriptedTranscriber transcriber;
  // The speech host's count of decodes that hold the engines.
  std::shared_ptr<DecodesInFlight> decodes = DecodesInFlight::make();
  // What the runs format with: none, the rules.
  FileTranscriptionCoordinator::FormattingModels formattingModels;
  std::unique_ptr<FileTranscriptionCoordinator> coordinator;
};

}  // namespace pellumar::app::testing
