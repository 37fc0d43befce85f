#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "screens/audiohistory/AudioArchiveVault.h"
#include "screens/audiohistory/SaveLocationChooser.h"
#include "screens/work/ScreenWorkQueue.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"

namespace pellumar {
class SettingsStore;
}
namespace pellumar::platform {
class AudioPlayback;
class AudioPlayer;
class FileManager;
class Pasteboard;
}  // namespace pellumar::platform

namespace pellumar::app {

// The model behind the archive of recordings: the newest recordings with the archive's total
// size and count, the keeping switch, the two limits, one playback at a time from memory, and
// copying, revealing, saving, exporting and deleting recordings. It never adds recordings. Loads
// and playbacks carry generations, so a late answer of an older one changes nothing. Failures are
// told through `errorMessage`, successes through `statusMessage`. Lives on the main thread for
// the life of the process.
class AudioHistoryViewModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)
  Q_PROPERTY(qint64 totalSizeBytes READ totalSizeBytes NOTIFY totalsChanged)
  Q_PROPERTY(qint64 totalCount READ totalCount NOTIFY totalsChanged)
  Q_PROPERTY(QString playingRecordID READ playingRecordIDText NOTIFY playingRecordIDChanged)
  Q_PROPERTY(bool includeTranscriptsInExport READ includeTranscriptsInExport WRITE setIncludeTranscriptsInExport
                 NOTIFY includeTranscriptsInExportChanged)
  Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
  Q_PROPERTY(QString statusMessage READ statusMessageText NOTIFY statusMessageChanged)
  Q_PROPERTY(qint64 maxSizeBytes READ maxSizeBytes WRITE setMaxSizeBytes NOTIFY budgetChanged)
  Q_PROPERTY(int maxAgeDays READ maxAgeDays WRITE setMaxAgeDays NOTIFY budgetChanged)
  Q_PROPERTY(QString maxSizeDisplayString READ maxSizeDisplayString NOTIFY budgetChanged)

 public:
  using Recordings = AudioArchiveVault::Recordings;

  static constexpr qint64 recentLimit = 500;

  struct Services {
    // The audio-history switches and limits; it must outlive the model.
    SettingsStore& defaults;
    // The sound service; none: playing says it could not play.
    platform::AudioPlayback* playback = nullptr;
    platform::Pasteboard* pasteboard = nullptr;
    platform::FileManager* fileManager = nullptr;
    RequiredHook<void(HistoryAnswer<AudioArchiveVault*>)> vaultProvider{"AudioHistoryViewModel.vaultProvider"};
    RequiredHook<void(const SaveLocationRequest&, std::function<void(std::optional<QString> path)>)> chooseSaveLocation{
        "AudioHistoryViewModel.chooseSaveLocation"};
    RequiredHook<QDateTime()> now{"AudioHistoryViewModel.now"};
  };

  // Starts the first load.
  explicit AudioHistoryViewModel(Services services, QObject* parent = nullptr);
  ~AudioHistoryViewModel() override;

  bool isEnabled() const { return isEnabled_; }
  const Recordings& records() const { return records_; }
  qint64 totalSizeBytes() const { return totalSizeBytes_; }
  // Every archived recording, listed or not.
  qint64 totalCount() const { return totalCount_; }
  const std::optional<QUuid>& playingRecordID() const { return playingRecordID_; }
  QString playingRecordIDText() const;
  const QSet<QUuid>& selection() const { return selection_; }
  void setSelection(QSet<QUuid> selection);
  bool includeTranscriptsInExport() const { return includeTranscriptsInExport_; }
  void setIncludeTranscriptsInExport(bool include);
  const std::optional<QString>& errorMessage() const { return errorMessage_; }
  QString errorMessageText() const { return errorMessage_.value_or(QString()); }
  const std::optional<QString>& statusMessage() const { return statusMessage_; }
  QString statusMessageText() const { return statusMessage_.value_or(QString()); }
  // The page may clear either message.
  Q_INVOKABLE void clearMessages();

  // The limits pass straight through to the preferences; a write applies them at once.
  qint64 maxSizeBytes() const { return preferences_.maxSizeBytes(); }
  void setMaxSizeBytes(qint64 bytes);
  int maxAgeDays() const { return preferences_.maxAgeDays(); }
  void setMaxAgeDays(int days);
  QString maxSizeDisplayString() const { return preferences_.maxSizeDisplayString(); }

  Q_INVOKABLE void setEnabled(bool enabled);
  Q_INVOKABLE void refresh();
  void togglePlayback(const storage::AudioArchiveRecord& record);
  Q_INVOKABLE void stopPlayback();
  void copyTranscript(const storage::AudioArchiveRecord& record);
  void toggleSelection(const QUuid& id);
  Q_INVOKABLE void selectAll();
  Q_INVOKABLE void clearSelection() { setSelection({}); }
  void deleteRecording(const storage::AudioArchiveRecord& record);
  Q_INVOKABLE void deleteSelected();
  Q_INVOKABLE void deleteAll();
  void revealInFiles(const storage::AudioArchiveRecord& record);
  // The copy is written on the model's own thread; the status or error message tells when it is.
  void saveCopy(const storage::AudioArchiveRecord& record);
  // Asks for a destination and exports the selected recordings, or all of them; `done` runs when
  // the export has ended or was abandoned.
  void exportRecordings(std::function<void()> done = {});

  // The generations of the loads and the playbacks started so far.
  quint64 refreshGeneration() const { return refreshGeneration_; }
  quint64 playbackGeneration() const { return playbackGeneration_; }

 signals:
  void isEnabledChanged();
  void recordsChanged();
  void totalsChanged();
  void playingRecordIDChanged();
  void selectionChanged();
  void includeTranscriptsInExportChanged();
  void errorMessageChanged();
  void statusMessageChanged();
  void budgetChanged();

 private:
  // Reloads; `done` runs once this load has published, failed or been overtaken. A load that
  // closes a failed operation keeps its error on screen (`clearsError` false).
  void refreshNow(std::function<void()> done = {}, bool clearsError = true);
  // The load that closes a failed operation.
  void reloadKeepingError() { refreshNow({}, false); }
  void applyBudgets();
  void play(const storage::AudioArchiveRecord& record, quint64 generation);
  void refusedPlaying(quint64 generation);
  void finishedPlaying(quint64 generation);
  void deleteSelectedFrom(AudioArchiveVault& vault, Recordings targets, std::size_t next);
  void writeCopy(const storage::AudioArchiveRecord& record, const QString& path);
  struct ExportJob;
  void exportNow(Recordings targets, QString destination, std::function<void()> done);
  void continueExport(AudioArchiveVault& vault, std::shared_ptr<ExportJob> job);
  // Gets the store; a failure is told and `then` does not run (`failed` runs instead, when given).
  void withVault(std::function<void(AudioArchiveVault&)> then, std::function<void()> failed = {});
  void report(const HistoryFailure& failure) { setErrorMessage(failure.description); }
  QDateTime now() const { return services_.now(); }

  void setRecords(Recordings records);
  void setTotals(qint64 sizeBytes, qint64 count);
  void setPlayingRecordID(std::optional<QUuid> id);
  void setErrorMessage(std::optional<QString> message);
  void setStatusMessage(std::optional<QString> message);

  // Runs `work` only while this model lives.
  template <class F>
  auto guarded(F work);

  Services services_;
  storage::AudioHistoryPreferences preferences_;
  bool isEnabled_ = false;
  Recordings records_;
  qint64 totalSizeBytes_ = 0;
  qint64 totalCount_ = 0;
  std::optional<QUuid> playingRecordID_;
  QSet<QUuid> selection_;
  bool includeTranscriptsInExport_ = false;
  std::optional<QString> errorMessage_;
  std::optional<QString> statusMessage_;
  std::unique_ptr<platform::AudioPlayer> player_;
  quint64 refreshGeneration_ = 0;
  // Raised by every start and every stop: a load or a finish of an older playback is stale.
  quint64 playbackGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last, so that a copy being written is finished before the rest of the model goes.
  ScreenWorkQueue saves_{QStringLiteral("com.pellumar.app.audioSaves")};
};

template <class F>
auto AudioHistoryViewModel::guarded(F work) {
  return [alive = std::weak_ptr<bool>(alive_), work = std::move(work)](auto&&... arguments) mutable {
    if (alive.expired()) return;
    work(std::forward<decltype(arguments)>(arguments)...);
  };
}

}  // namespace pellumar::app
