#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "flow/state/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "flow/recovery/HistoryRetry.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "flow/recovery/RecoveryExpiry.h"
#include "flow/recovery/TranscriptionFailureHandler.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"

// The cases (as CaseEnvironment takes them) start with their own temporary folder and a runtime
// folder inside it.
#define PELLUMAR_RETRY_FOLDERS_ARE_PRIVATE(cases)                        \
  PELLUMAR_CASE_STARTS_WITH_OWN_TEMPORARY_FOLDER(cases, "TMPDIR"); \
  PELLUMAR_CASE_STARTS_WITH_FOLDER(cases, "XDG_RUNTIME_DIR", "run")

namespace pellumar::app::testing {

// The history store of the dictation tests, which can be made to refuse its opening.
class SwitchableHistoryAccess final : public InlineHistoryAccess {
 public:
  explicit SwitchableHistoryAccess(TemporaryHistoryAccess& store) : store_(store) {}
  void resolveVault(std::function<void(Expected<storage::DictationVault*, storage::VaultError>)> done) override {
    if (beforeAnswer) beforeAnswer(resolves);
    ++resolves;
    if (down) {
      done(unexpected(storage::VaultError(storage::DictationVaultError::database(QStringLiteral("disk I/O error")))));
      return;
    }
    store_.resolveVault(std::move(done));
  }
  storage::DictationVault* openVault() const override { return down ? nullptr : store_.openVault(); }

  bool down = false;
  // Runs before each opening is answered, with the number of openings answered before it: what
  // else happens while a caller waits for the store.
  std::function<void(int)> beforeAnswer;
  int resolves = 0;

 private:
  TemporaryHistoryAccess& store_;
};

// The private XDG_RUNTIME_DIR and TMPDIR a case names with PELLUMAR_RETRY_FOLDERS_ARE_PRIVATE, so
// that it sees every retry folder it makes and nothing of anyone else's. The retry reads both
// whenever it makes a folder, and the tests' main sets them before any thread starts (see
// CaseEnvironment.h); `given()` says whether this case's process has them.
class PrivateTemporaryFolders {
 public:
  bool given() const {
    return pellumar::testing::CaseEnvironment::given() && !temporary_.isEmpty() &&
           QDir::cleanPath(QDir::tempPath()) == temporary_;
  }
  QString runtimeDir() const { return temporary_ + QStringLiteral("/run"); }
  QString temporaryDir() const { return temporary_; }
  // Every retry folder in either place.
  QStringList retryFolders() const {
    QStringList found;
    for (const QString& parent : {runtimeDir(), temporaryDir()}) {
      for (const QString& name : QDir(parent).entryList({QStringLiteral("pellumar-retry-*")}, QDir::Dirs | QDir::Hidden))
        found << parent + QLatin1Char('/') + name;
    }
    return found;
  }

 private:
  QString temporary_ = pellumar::testing::ProcessTemporaryFolder::path();
};

// The failure handler, the expiry timer and the retry over a real history store in a temporary
// folder, a clock moved by hand and hooks that record what the screens are told.
struct RecoveryRig {
  RecoveryRig() {
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    TranscriptionFailureHandler::Hooks failureHooks;
    failureHooks.showError = [this](const QString& message, bool noSpeech) { errors.emplace_back(message, noSpeech); };
    failureHooks.scheduleRecoveryExpiry = [this] { ++expirySchedules; };
    failureHooks.dictationDataChanged = [this] { ++dataChanges; };
    failureHooks.resetActiveDictationBehavior = [this] { ++behaviorResets; };
    failureHooks.recordingDeviceName = [this] { return deviceName; };
    failureHooks.setLastQuietDevice = [this](const QString& name) { lastQuietDevice = name; };
    failures = std::make_unique<TranscriptionFailureHandler>(
        TranscriptionFailureHandler::Services{*state, access, records, defaults, clock}, failureHooks);

    RecoveryExpiry::Hooks expiryHooks;
    expiryHooks.refreshHistory = [this] { ++historyRefreshes; };
    expiryHooks.showError = failureHooks.showError;
    expiry = std::make_unique<RecoveryExpiry>(RecoveryExpiry::Services{access, records, clock}, expiryHooks);

    retryHooks.showError = failureHooks.showError;
    retryHooks.isResettingVault = [this] { return resettingVault; };
    retryHooks.cancelIdleReset = [this] { ++idleResetCancels; };
    retryHooks.scheduleSuccessReset = [this] { ++successResets; };
    // The engine's text as it came, unless a test refines it.
    retryHooks.processResult = [](const TranscriptionResult& result, const ActiveDictationBehavior&, const QString&,
                                  std::function<void(ProcessedTranscription)> done) {
      done(ProcessedTranscription{result, {}, 1});
    };
    retryHooks.refreshBenchmarks = [this] { ++benchmarkRefreshes; };
    retryHooks.refreshAfterRetry = [this] { ++retryRefreshes; };
    pellumar::testing::setInert(retryHooks.preferredVocabulary, retryHooks.interfaceLanguage,
                                retryHooks.archiveRecordingIfEnabled, retryHooks.recordUsage);
    makeRetry();
  }

  // Rebuilds the retry after a test changed its hooks.
  void makeRetry() {
    retry = std::make_unique<HistoryRetry>(
        HistoryRetry::Services{*state, access, engines, records, *failures, clock, defaults, fields}, retryHooks);
    QObject::connect(retry.get(), &HistoryRetry::taskEnded, [this](const QUuid& id) { endedTasks.push_back(id); });
  }

  storage::DictationVault& vault() {
    store.resolveVault([](auto) {});
    return *store.vault;
  }

  void setHistoryEnabled(bool enabled) { storage::HistoryPreferences(defaults).setHistoryEnabled(enabled); }
  void setRetainsFailedAudio(bool retains) { storage::HistoryPreferences(defaults).setRetainsFailedAudio(retains); }

  static void writeWav(const QString& path, double seconds, float amplitude) {
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, 16000));
    std::vector<float> samples(static_cast<size_t>(seconds * 16000));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 40 < 20 ? amplitude : -amplitude);
    ASSERT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    ASSERT_TRUE(writer.finish());
  }

  // A dictation's record as it stands while it is transcribed, with its recording written.
  QUuid recordingRecord(const QDateTime& startedAt, QString language = QStringLiteral("en"),
                        QString modelID = QStringLiteral("whisper-base"), float amplitude = 0.3f) {
    storage::DictationDraft draft;
    draft.id = QUuid::createUuid();
    draft.startedAt = startedAt;
    draft.language = std::move(language);
    draft.modelID = std::move(modelID);
    draft.targetBundleID = QStringLiteral("org.example.editor");
    draft.recoveryAudioPath = vault().recoveryAudioPath(draft.id);
    EXPECT_TRUE(vault().begin(draft));
    writeWav(draft.recoveryAudioPath, 1.0, amplitude);
    return draft.id;
  }

  // A failed dictation whose recording is kept as sealed recovery audio.
  QUuid failedRecord(const QDateTime& startedAt, QString language = QStringLiteral("en"),
                     QString modelID = QStringLiteral("whisper-base"), float amplitude = 0.3f) {
    const QUuid id = recordingRecord(startedAt, std::move(language), std::move(modelID), amplitude);
    EXPECT_TRUE(vault().markFailed(id, QStringLiteral("Local transcription failed."), true, startedAt.addSecs(2)));
    return id;
  }

  std::optional<storage::DictationRecord> record(const QUuid& id) {
    auto found = vault().record(id);
    return found ? *found : std::nullopt;
  }

  InMemorySettingsStore defaults;
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
  std::unique_ptr<AppState> state;
  TemporaryHistoryAccess store;
  SwitchableHistoryAccess access{store};
  StubEngineHost engines;
  ManualDictationClock clock;
  InFlightHistoryRecords records;
  // Answers which applications a window belongs to when a test delivers it.
  ScriptedFieldSource fields;

  std::vector<std::pair<QString, bool>> errors;
  std::optional<QString> deviceName;
  std::optional<QString> lastQuietDevice;
  int expirySchedules = 0;
  int dataChanges = 0;
  int behaviorResets = 0;
  int historyRefreshes = 0;
  int idleResetCancels = 0;
  int successResets = 0;
  int benchmarkRefreshes = 0;
  int retryRefreshes = 0;
  bool resettingVault = false;
  std::vector<QUuid> endedTasks;

  std::unique_ptr<TranscriptionFailureHandler> failures;
  std::unique_ptr<RecoveryExpiry> expiry;
  HistoryRetry::Hooks retryHooks;
  std::unique_ptr<HistoryRetry> retry;
};

}  // namespace pellumar::app::testing
