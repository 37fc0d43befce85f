// One load of the tray panel's model over a store of 700 dictations, 500 of them with an archived
// recording: the 200 newest read and opened, the 500 archive records listed, and fourteen days of
// words counted (goal: under 20 ms a load). The
// store's queue runs on the calling thread here, so the time is the store's work and the
// publishing together.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "support/Verdict.h"

#include <QDateTime>
#include <QFile>

#include "dictation/support/DictationTestDoubles.h"
#include "screens/traypanel/TrayPanelModel.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;

// The store of 700 dictations, filled once for both measures.
testing::TemporaryHistoryAccess& filledStore(benchmark::State& state) {
  static testing::TemporaryHistoryAccess history;
  static bool filled = false;
  if (filled) return history;
  filled = true;
  history.resolveVault([](auto) {});
  storage::DictationVault& vault = *history.vault;
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 0; i < 700; ++i) {
    const QUuid id = QUuid::createUuid();
    const QDateTime startedAt = now.addSecs(-600 * (i + 1));
    storage::DictationDraft draft{id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                                  QStringLiteral("Mail"), storage::DictationCategory::other, vault.recoveryAudioPath(id)};
    const QString text = QStringLiteral("A dictation of a few ordinary words, number %1.").arg(i);
    if (!vault.begin(draft) || !vault.markTranscribing(id, 20) ||
        !vault.storeTranscript(id, text, text, startedAt.addSecs(20), 0, false, 1)) {
      state.SkipWithError("the store could not be filled");
      return history;
    }
    if (i >= TrayPanelModel::archiveLimit) continue;
    // A short recording is enough: the listing reads the archive's rows, never its files.
    QFile recording(vault.recoveryAudioPath(id));
    if (!recording.open(QIODevice::WriteOnly) || recording.write(QByteArray("RIFF\0\0\0\0WAVE", 12)) != 12) {
      state.SkipWithError("no recording could be written");
      return history;
    }
    recording.close();
    if (!vault.archiveRecording(id, QUuid::createUuid())) {
      state.SkipWithError("a recording could not be archived");
      return history;
    }
  }
  return history;
}

// The medians of the store's parts of a load, for the load's floor.
std::map<std::string, double>& storeReads() {
  static std::map<std::string, double> medians;
  return medians;
}

void trayPanelReload(benchmark::State& state) {
  testing::TemporaryHistoryAccess& history = filledStore(state);
  const QDateTime now = QDateTime::currentDateTime();
  TrayPanelModel::Services services{history};
  services.historyEnabled = [] { return true; };
  services.now = [now] { return now; };
  // The bench deletes nothing, so no other view has to follow.
  services.historyChanged = [] {};
  TrayPanelModel model(std::move(services), nullptr);
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    model.reload();
    benchmark::DoNotOptimize(model.records().size());
    times.stop();
  }
  bench::verdict("tray panel load, median", bench::number("%.2f ms", times.median()),
                 bench::number("floor (its three store reads alone) %.2f ms", storeReads()["recent"] +
                                                                                   storeReads()["days"] +
                                                                                   storeReads()["archive"]),
                 "under 20 ms", times.median() < 20);
  state.counters["records"] = static_cast<double>(model.records().size());
  const auto archived = history.vault->audioArchiveCount();
  state.counters["archived"] = archived ? static_cast<double>(*archived) : 0;
}

// The part of a load that is the store's reading of the 200 newest dictations alone.
void recentDictations(benchmark::State& state) {
  storage::DictationVault& vault = *filledStore(state).vault;
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(vault.recent(TrayPanelModel::recentLimit));
    times.stop();
  }
  storeReads()["recent"] = times.median();
}
BENCHMARK(recentDictations)->Unit(benchmark::kMillisecond);

// The fourteen day counts alone.
void fortnightCounts(benchmark::State& state) {
  storage::DictationVault& vault = *filledStore(state).vault;
  const QDateTime now = QDateTime::currentDateTime();
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    const auto days = TrayPanelModel::emptyDays(now);
    benchmark::DoNotOptimize(vault.wordsPerDay(days.front().date.startOfDay(), now, now));
    times.stop();
  }
  storeReads()["days"] = times.median();
}
BENCHMARK(fortnightCounts)->Unit(benchmark::kMillisecond);

void archiveListing(benchmark::State& state) {
  storage::DictationVault& vault = *filledStore(state).vault;
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(vault.audioArchiveRecent(TrayPanelModel::archiveLimit));
    times.stop();
  }
  storeReads()["archive"] = times.median();
}
BENCHMARK(archiveListing)->Unit(benchmark::kMillisecond);

// After its parts, whose times are its floor.
BENCHMARK(trayPanelReload)->Unit(benchmark::kMillisecond);

}  // namespace
