/*
 * Plays scripted steps in place of real downloads: a request takes the step at its position in the
 * request log, reports the step's phases, may wait for release(), then fails or writes a file of
 * zero bytes. One mutex guards the steps, log and counters, and one condition variable signals
 * both a release and a finished download.
 */
#include "pellumar/testing/fakes/ScriptedModelFileDownloader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pellumar::testing {

void ScriptedModelFileDownloader::script(std::vector<Step> steps) {
  std::lock_guard lock(state_->mutex);
  state_->steps = std::move(steps);
  // Step numbers come from the length of this log, so clearing it makes the next request take step
  // 0. An earlier release() and the finished count carry over.
  state_->requested.clear();
}

void ScriptedModelFileDownloader::release() {
  {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
  }
  state_->changed.notify_all();
}

QStringList ScriptedModelFileDownloader::requestedFiles() const {
  std::lock_guard lock(state_->mutex);
  return state_->requested;
}

bool ScriptedModelFileDownloader::isHolding() const {
  std::lock_guard lock(state_->mutex);
  return state_->holding > 0;
}

int ScriptedModelFileDownloader::finishedCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

// Gives the digest of exactly the bytes run() writes for a file of this size, so a request can
// carry a matching checksum.
QString ScriptedModelFileDownloader::zerosSHA256(qint64 size) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray(static_cast<qsizetype>(size), '\0'), QCryptographicHash::Sha256).toHex());
}

ModelSetDownloader::FileDownload ScriptedModelFileDownloader::function() {
  return [state = state_](const ModelDownloadRequest& request, const VerifiedModelDownloader::ProgressSink& progress,
                          std::stop_token cancellation) {
    auto result = run(*state, request, progress, cancellation);
    {
      std::lock_guard lock(state->mutex);
      // Failed and cancelled downloads count as well. The count rises after run() returns, so a
      // file is written before its download shows as finished.
      ++state->finished;
    }
    state->changed.notify_all();
    return result;
  };
}

Expected<QString, DownloadFailure> ScriptedModelFileDownloader::run(State& state, const ModelDownloadRequest& request,
                                                                    const VerifiedModelDownloader::ProgressSink& progress,
                                                                    std::stop_token cancellation) {
  Step step;
  {
    std::lock_guard lock(state.mutex);
    const auto index = static_cast<size_t>(state.requested.size());
    state.requested.append(request.filename);
    // With two steps scripted, a third request has index 2 and keeps the default Step.
    if (index < state.steps.size()) step = state.steps[index];
  }
  const auto cancelled = [] { return Expected<QString, DownloadFailure>(unexpected(DownloadFailure{DownloadCancelled{}})); };
  for (const auto& phase : step.phases) {
    if (cancellation.stop_requested()) return cancelled();
    if (progress) progress(phase);
  }
  if (step.holds) {
    std::unique_lock lock(state.mutex);
    ++state.holding;
    // The wait gives up the mutex while it sleeps and ends on release() or a stop request; the
    // check below tells which. After one release(), later holds pass straight through.
    state.changed.wait(lock, cancellation, [&state] { return state.released; });
    --state.holding;
  }
  if (cancellation.stop_requested()) return cancelled();
  if (step.failure) return unexpected(*step.failure);
  const QString path = QDir(request.destinationDirectory).filePath(request.filename);
  // The filename may hold subdirectories, so the parent of the full path is created, not just the
  // destination directory.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(QByteArray(static_cast<qsizetype>(request.expectedSize), '\0')) != request.expectedSize) {
    return unexpected(DownloadFailure{DownloadNetworkFailure{QStringLiteral("The scripted file could not be written.")}});
  }
  return path;
}

}  // namespace pellumar::testing
