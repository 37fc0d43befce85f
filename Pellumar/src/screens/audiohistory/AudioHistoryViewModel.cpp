/*
 * Turns the page's requests into asynchronous vault calls and publishes the answers through
 * private setters that emit the change signals. A load runs in steps, listing first, then total
 * size, then count, and a counter lets newer loads overtake older ones. Changing a limit prunes
 * the archive by age and then by size before it reloads. Playback has its own counter, which both
 * starting and stopping raise, so late audio data or player callbacks can be recognised as stale.
 * Vault answers pass through `guarded`, which drops them once the model is gone.
 */
#include "screens/audiohistory/AudioHistoryViewModel.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "screens/audiohistory/AudioHistoryTexts.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "pellumar/platform/insertion/Pasteboard.h"

namespace pellumar::app {

AudioHistoryViewModel::AudioHistoryViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), preferences_(services_.defaults) {
  isEnabled_ = preferences_.isEnabled();
  // The load is only queued here, so it begins when the event loop next runs, after construction
  // has finished and signals can be connected.
  refresh();
}

// Defined here rather than in the header because `player_` is a unique_ptr to a type the header
// only forward-declares; destroying it needs the complete type.
AudioHistoryViewModel::~AudioHistoryViewModel() = default;

QString AudioHistoryViewModel::playingRecordIDText() const {
  return playingRecordID_ ? playingRecordID_->toString(QUuid::WithoutBraces) : QString();
}

void AudioHistoryViewModel::withVault(std::function<void(AudioArchiveVault&)> then, std::function<void()> failed) {
  services_.vaultProvider(guarded([this, then = std::move(then), failed = std::move(failed)](
                                      Expected<AudioArchiveVault*, HistoryFailure> vault) {
    if (!vault) {
      // The error is set before `failed` runs, so a `failed` that reloads with `clearsError` false
      // leaves this message standing.
      report(vault.error());
      if (failed) failed();
      return;
    }
    then(**vault);
  }));
}

void AudioHistoryViewModel::clearMessages() {
  setErrorMessage(std::nullopt);
  setStatusMessage(std::nullopt);
}

void AudioHistoryViewModel::setMaxSizeBytes(qint64 bytes) {
  preferences_.setMaxSizeBytes(bytes);
  emit budgetChanged();
  applyBudgets();
}

void AudioHistoryViewModel::setMaxAgeDays(int days) {
  preferences_.setMaxAgeDays(days);
  emit budgetChanged();
  applyBudgets();
}

void AudioHistoryViewModel::setEnabled(bool enabled) {
  preferences_.setEnabled(enabled);
  if (isEnabled_ != enabled) {
    isEnabled_ = enabled;
    emit isEnabledChanged();
  }
  // Switching keeping off ends playback, but the recordings stay listed: the reload below runs for
  // either value.
  if (!enabled) stopPlayback();
  refresh();
}

void AudioHistoryViewModel::refresh() {
  // A task of its own, so that a caller never sees the model change under its feet.
  QMetaObject::invokeMethod(this, [this] { refreshNow(); }, Qt::QueuedConnection);
}

void AudioHistoryViewModel::refreshNow(std::function<void()> done, bool clearsError) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  const quint64 generation = ++refreshGeneration_;
  auto finish = [done] {
    if (done) done();
  };
  // Only the newest load publishes: an older one that answers late would show recordings that
  // have been deleted since.
  auto current = [this, generation] { return generation == refreshGeneration_; };
  // An overtaken load keeps its failure to itself but still calls `finish`, so whoever passed
  // `done` is not left waiting.
  auto fail = [this, current, finish](const HistoryFailure& failure) {
    if (current()) report(failure);
    finish();
  };
  withVault(
      [this, current, fail, finish, clearsError](AudioArchiveVault& vault) {
        vault.audioArchiveRecent(recentLimit, guarded([this, &vault, current, fail, finish, clearsError](Expected<Recordings, HistoryFailure> listed) {
          if (!listed) return fail(listed.error());
          if (!current()) return finish();
          setRecords(std::move(*listed));
          // The list is already published at this point, so for a moment new rows stand beside the
          // old totals. `vault` is held by reference across these nested answers and must outlive
          // them.
          vault.audioArchiveTotalSize(guarded([this, &vault, current, fail, finish, clearsError](Expected<qint64, HistoryFailure> size) {
            if (!size) return fail(size.error());
            vault.audioArchiveCount(guarded([this, current, fail, finish, clearsError, size = *size](Expected<qint64, HistoryFailure> count) {
              if (!count) return fail(count.error());
              // Checked a second time because a newer load may have started while the size and
              // count were being fetched.
              if (!current()) return finish();
              setTotals(size, *count);
              QSet<QUuid> listedIDs;
              for (const auto& record : records_) listedIDs.insert(record.id);
              // Drops selected ids that are no longer listed, including ones pushed out by
              // `recentLimit`. With A, B and C selected and A, C and D listed, A and C stay
              // selected.
              setSelection(selection_ & listedIDs);
              if (clearsError) setErrorMessage(std::nullopt);
              finish();
            }));
          }));
        }));
      },
      finish);
}

// Both limits are read up front, so one pass works with one pair of values. With 30 days, a pass
// at 10:00 on 31 March has its cutoff at 10:00 on 1 March. Age goes first, so the size budget is
// measured against what the age limit has left.
void AudioHistoryViewModel::applyBudgets() {
  const qint64 budget = maxSizeBytes();
  // Calendar days: the same time of day, that many days back, whatever the clock changes between.
  const QDateTime cutoff = now().addDays(-maxAgeDays());
  withVault(
      [this, budget, cutoff](AudioArchiveVault& vault) {
        vault.purgeAudioArchive(cutoff, guarded([this, &vault, budget](Expected<int, HistoryFailure> purged) {
          if (!purged) {
            report(purged.error());
            return reloadKeepingError();
          }
          vault.enforceAudioArchiveSizeBudget(budget, guarded([this](Expected<int, HistoryFailure> enforced) {
            if (!enforced) {
              report(enforced.error());
              return reloadKeepingError();
            }
            refreshNow();
          }));
        }));
      },
      [this] { reloadKeepingError(); });
}

void AudioHistoryViewModel::togglePlayback(const storage::AudioArchiveRecord& record) {
  // `playingRecordID_` is set only once the audio has loaded, so a second toggle during loading
  // does not stop here but starts the load afresh.
  if (playingRecordID_ == record.id) return stopPlayback();
  stopPlayback();
  // `stopPlayback` has already raised the counter, so a start moves it by two: from 3 to 4 for the
  // stop, then to 5 for this playback.
  play(record, ++playbackGeneration_);
}

void AudioHistoryViewModel::stopPlayback() {
  // Whatever is loading or playing now is over: its late answers and finishes are stale.
  ++playbackGeneration_;
  player_.reset();
  setPlayingRecordID(std::nullopt);
}

void AudioHistoryViewModel::play(const storage::AudioArchiveRecord& record, quint64 generation) {
  // Only the id is captured, since the caller's record may be gone by the time the vault answers.
  withVault([this, id = record.id, generation](AudioArchiveVault& vault) {
    vault.archiveAudioData(id, guarded([this, id, generation](Expected<QByteArray, HistoryFailure> audio) {
      if (generation != playbackGeneration_) return;  // stopped or overtaken while loading
      if (!audio) return report(audio.error());
      if (!services_.playback) return setErrorMessage(AudioHistoryTexts::playFailedMessage);
      auto player = services_.playback->makePlayer(std::move(*audio));
      if (!player) return setErrorMessage(player.error());
      // The start and the finish arrive on the sound service's thread: they only post to the main
      // thread, naming the playback they belong to. The row shows it playing at once; a service
      // that refuses it, or never answers, takes that back with the error.
      const std::weak_ptr<bool> alive = alive_;
      // Work is posted to the application object because the model may be destroyed while the
      // sound thread is calling. `alive` is tested on the main thread, just before `work` uses the
      // model. The queued call also means `stopPlayback` never destroys the player from inside the
      // player's own callback.
      auto onMainThread = [alive](std::function<void()> work) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, work = std::move(work)] {
              if (!alive.expired()) work();
            },
            Qt::QueuedConnection);
      };
      player_ = std::move(*player);
      setPlayingRecordID(id);
      // Cleared before `play`, so the message of a refusal, which arrives later, is not wiped.
      setErrorMessage(std::nullopt);
      player_->play(
          [this, onMainThread, generation](bool started) {
            if (!started) onMainThread([this, generation] { refusedPlaying(generation); });
          },
          [this, onMainThread, generation] { onMainThread([this, generation] { finishedPlaying(generation); }); });
    }));
  });
}

void AudioHistoryViewModel::refusedPlaying(quint64 generation) {
  // A refusal of an older playback leaves the one now playing, and the message, alone.
  if (generation != playbackGeneration_) return;
  // Raises the counter as well, so a finish still queued for the refused playback is ignored.
  stopPlayback();
  setErrorMessage(AudioHistoryTexts::playFailedMessage);
}

void AudioHistoryViewModel::finishedPlaying(quint64 generation) {
  // The end of an older playback leaves the one now playing alone.
  if (generation != playbackGeneration_) return;
  stopPlayback();
}

void AudioHistoryViewModel::copyTranscript(const storage::AudioArchiveRecord& record) {
  auto gone = [this] { setStatusMessage(AudioHistoryTexts::textGoneMessage); };
  // Asks the provider directly instead of using `withVault`, so an unavailable vault is told as a
  // status message and leaves `errorMessage_` untouched.
  services_.vaultProvider(guarded([this, gone, dictationID = record.dictationID](
                                      Expected<AudioArchiveVault*, HistoryFailure> vault) {
    if (!vault) return gone();
    (*vault)->record(dictationID, guarded([this, gone](Expected<std::optional<storage::DictationRecord>, HistoryFailure> found) {
      // The order matters, as each test makes the next dereference valid: lookup failed, no such
      // record, no transcript, empty transcript.
      if (!found || !*found || !(*found)->finalTranscript || (*found)->finalTranscript->isEmpty()) return gone();
      if (!services_.pasteboard || !platform::copyPlainText(*services_.pasteboard, *(*found)->finalTranscript)) {
        return setStatusMessage(AudioHistoryTexts::copyFailedMessage);
      }
      setStatusMessage(AudioHistoryTexts::copiedMessage);
    }));
  }));
}

void AudioHistoryViewModel::toggleSelection(const QUuid& id) {
  QSet<QUuid> selection = selection_;
  // `remove` returns false when the id was not in the set, which is exactly when it has to be
  // added.
  if (!selection.remove(id)) selection.insert(id);
  setSelection(std::move(selection));
}

void AudioHistoryViewModel::selectAll() {
  QSet<QUuid> all;
  // Covers the loaded rows only; `totalCount_` may be larger.
  for (const auto& record : records_) all.insert(record.id);
  setSelection(std::move(all));
}

void AudioHistoryViewModel::setIncludeTranscriptsInExport(bool include) {
  if (include == includeTranscriptsInExport_) return;
  includeTranscriptsInExport_ = include;
  emit includeTranscriptsInExportChanged();
}

void AudioHistoryViewModel::setRecords(Recordings records) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  records_ = std::move(records);
  // Emitted on every load, even for an identical list, unlike the setters below that skip equal
  // values.
  emit recordsChanged();
}

void AudioHistoryViewModel::setTotals(qint64 sizeBytes, qint64 count) {
  if (sizeBytes == totalSizeBytes_ && count == totalCount_) return;
  // Both values are stored before the single signal, so a listener never reads a new size with an
  // old count.
  totalSizeBytes_ = sizeBytes;
  totalCount_ = count;
  emit totalsChanged();
}

void AudioHistoryViewModel::setSelection(QSet<QUuid> selection) {
  if (selection == selection_) return;
  selection_ = std::move(selection);
  emit selectionChanged();
}

void AudioHistoryViewModel::setPlayingRecordID(std::optional<QUuid> id) {
  if (id == playingRecordID_) return;
  playingRecordID_ = id;
  emit playingRecordIDChanged();
}

void AudioHistoryViewModel::setErrorMessage(std::optional<QString> message) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  // The same error twice in a row emits nothing the second time, unless the message was cleared in
  // between.
  if (message == errorMessage_) return;
  errorMessage_ = std::move(message);
  emit errorMessageChanged();
}

void AudioHistoryViewModel::setStatusMessage(std::optional<QString> message) {
  if (message == statusMessage_) return;
  statusMessage_ = std::move(message);
  emit statusMessageChanged();
}

}  // namespace pellumar::app
