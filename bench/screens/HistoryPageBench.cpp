// The History page's model. Goals: search and scope over 500 loaded dictations under 2 ms per
// keystroke; over a store of 10,000 sealed dictations the first search under 300 ms (the load of
// the list included) and each later keystroke under 20 ms; the day groups and what each row shows
// for 10,000 listed dictations under 20 ms.
#include <benchmark/benchmark.h>

#include "support/Brief.h"
#include "support/Verdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "dictation/support/InlineHistoryAccess.h"
#include "screens/historypage/HistoryDayGroups.h"
#include "screens/historypage/HistoryRecordRowModel.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/history/QueuedHistoryVault.h"
#include "history/support/FakeHistoryVault.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;

// Records take these texts in turn by index modulo four, so a quarter of any list holds "team" and
// another quarter the accented "résumé". No phrase contains "mail"; only the app name "Mail" does.
const QStringList phrases{
    QStringLiteral("Please send the quarterly figures to the team before Friday afternoon."),
    QStringLiteral("Remind me to call the dentist about the appointment next Tuesday."),
    QStringLiteral("The résumé for the design role is attached to this message."),
    QStringLiteral("Let's move the stand-up to half past nine tomorrow morning."),
};
// A word typed letter by letter, one letter taken back, then an accented word and one in capitals.
// The count, seven, is odd: the 500-record benchmark switches scope on every iteration, so each
// text meets both scopes within fourteen.
const QStringList keystrokes{QStringLiteral("t"), QStringLiteral("te"), QStringLiteral("tea"), QStringLiteral("team"),
                             QStringLiteral("tea"), QStringLiteral("résumé"), QStringLiteral("MAIL")};

// The index decides everything but the id: record 30 is from Text Editor (a multiple of 3) and
// failed (a multiple of 10), record 31 is from Mail and inserted. The number at the end keeps the
// texts distinct. No start time is set here; the day-group benchmark adds its own.
storage::DictationRecord loadedRecord(int i) {
  storage::DictationRecord r;
  r.id = QUuid::createUuid();
  r.finalTranscript = phrases[i % phrases.size()] + QStringLiteral(" ") + QString::number(i);
  r.targetAppName = i % 3 ? QStringLiteral("Mail") : QStringLiteral("Text Editor");
  r.status = i % 10 == 0 ? storage::DictationStatus::failed : storage::DictationStatus::inserted;
  return r;
}

// A store of `count` sealed dictations in a temporary folder, filled once.
class SealedStore final : public testing::InlineHistoryAccess {
 public:
  // Takes each dictation through the vault's own steps, from begin to inserted. A failure anywhere
  // leaves `vault` null, which the benchmarks test before they measure.
  explicit SealedStore(int count) {
    QDir().mkpath(dir.filePath(QStringLiteral("Recovery")));
    auto opened = storage::DictationVault::open(
        dir.filePath(QStringLiteral("Pellumar.sqlite")), dir.filePath(QStringLiteral("Recovery")), std::nullopt,
        std::make_shared<storage::SecretStoreVaultKeyProvider>(std::make_shared<platform::FakeSecretStore>(),
                                                            QStringLiteral("com.pellumar.bench.vault"),
                                                            QStringLiteral("history")));
    if (!opened) return;
    vault = std::move(*opened);
    // Dictations start a minute apart from thirty days ago, so 10,000 of them span just under
    // seven days and all lie in the past, inside the 31-day window that the search benchmark asks
    // for.
    const QDateTime first = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < count; ++i) {
      storage::DictationDraft draft;
      draft.id = QUuid::createUuid();
      draft.startedAt = first.addSecs(i * 60);
      draft.language = QStringLiteral("en");
      draft.modelID = QStringLiteral("whisper-small");
      draft.targetAppName = i % 3 ? QStringLiteral("Mail") : QStringLiteral("Text Editor");
      // The path is derived from the id, so the id must be set first.
      draft.recoveryAudioPath = vault->recoveryAudioPath(draft.id);
      const QString text = phrases[i % phrases.size()];
      // The steps run in this order and stop at the first that fails, since || evaluates no
      // further.
      if (!vault->begin(draft) || !vault->markTranscribing(draft.id, 8) ||
          !vault->storeTranscript(draft.id, text, text, draft.startedAt.addSecs(9), 0, false, 1) ||
          !vault->markInsertion(draft.id, storage::DictationStatus::inserted)) {
        // Drops the whole store rather than keep part of it, so no figure comes from a shorter
        // list than intended.
        vault.reset();
        return;
      }
    }
  }
  // Answers at once, on the caller's stack, with a borrowed pointer that is null if the filling
  // failed. The store keeps ownership.
  void resolveVault(std::function<void(OpenedStore)> done) override { done(vault.get()); }
  storage::DictationVault* openVault() const override { return vault.get(); }

  // Declared before the vault and therefore destroyed after it: the database is closed before its
  // folder is removed.
  QTemporaryDir dir;
  std::unique_ptr<storage::DictationVault> vault;
};

// A brief run seals just over the 500 newest: sealing 10,000 is most of its time.
const int sealedCount = bench::unlessBrief(10'000, 600);

// Filled on the first call and shared by both sealed benchmarks, however often the library reruns
// them. They call it before their loops, so the sealing is not in their times.
SealedStore& tenThousand() {
  static SealedStore store(sealedCount);
  return store;
}

// The settings come in by reference, and the provider may refer to the caller's locals too;
// callers declare those before the model, so that they outlive it.
std::unique_ptr<HistoryViewModel> modelOver(SettingsStore& defaults, HistoryVaultProvider provider) {
  storage::HistoryPreferences(defaults).setHistoryEnabled(true);
  // Loading and searching only: nothing is retried, changed or repaired.
  HistoryViewModel::Services services{defaults};
  services.vaultProvider = std::move(provider);
  // Drops the callback unanswered: a retry started on this model would never report back.
  services.retryRecord = [](const storage::DictationRecord&, std::function<void(Expected<Done, QString>)>) {};
  services.privacyChanged = [] {};
  services.isDictationActive = [] { return false; };
  services.repairsSoundAlikes = [] { return false; };
  services.spelling = [](const QString&) { return false; };
  services.now = [] { return QDateTime::currentDateTime(); };
  auto model = std::make_unique<HistoryViewModel>(std::move(services));
  model->onHistoryChanged = [] {};
  return model;
}

// Events are handled before the first test, so an answer already queued can arrive. The wait ends
// only with a list that isn't empty, so the model must have at least one record to load.
void waitForLoad(HistoryViewModel& model) {
  do {
    QCoreApplication::processEvents();
  } while (model.isLoading() || model.records().empty());
}

void BM_SearchAndScope500PerKeystroke(benchmark::State& state) {
  InMemorySettingsStore defaults;
  testing::FakeHistoryVault store;
  for (int i = 0; i < 500; ++i) store.recentRecords.push_back(loadedRecord(i));
  auto model = modelOver(defaults, store.provider());
  waitForLoad(*model);
  std::size_t next = 0;
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    // The index moves on here, so the scope below sees the raised value: the first iteration
    // searches "t" in all, the second "te" in recovery.
    model->setSearchText(keystrokes[next++ % keystrokes.size()]);
    model->setScope(next % 2 ? HistoryScope::all : HistoryScope::recovery);
    // Reading the result inside the timed part counts the filtering whether it is done by the
    // setters or on demand.
    benchmark::DoNotOptimize(model->filteredRecords().size());
    times.stop();
  }
  pellumar::bench::verdict("search and scope over 500, a keystroke, median", pellumar::bench::number("%.2f ms", times.median()), "against a 60 Hz frame's 16.7 ms",
                           "under 2 ms", times.median() < 2);
}
BENCHMARK(BM_SearchAndScope500PerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_Refresh500Of10000Sealed(benchmark::State& state) {
  if (!tenThousand().vault) return state.SkipWithError("could not fill the store");
  InMemorySettingsStore defaults;
  QueuedHistoryVault queued(tenThousand());
  auto model = modelOver(defaults, [&](HistoryAnswer<HistoryVault*> answer) { queued.provide(std::move(answer)); });
  // Lets the new model's first load finish, so that the loop times refreshes only.
  waitForLoad(*model);
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    model->refresh();
    waitForLoad(*model);
    // A refresh that lists any other number ends the benchmark with an error and no verdict. The
    // brief store's 600 still fills the 500.
    if (model->records().size() != 500) return state.SkipWithError("the load did not list 500");
    times.stop();
  }
  pellumar::bench::verdict("the 500 newest of 10,000 sealed, loaded, median", pellumar::bench::number("%.2f ms", times.median()), "against the first search's 300 ms over all 10,000",
                           "under 300 ms", times.median() < 300);
}
BENCHMARK(BM_Refresh500Of10000Sealed)->Unit(benchmark::kMillisecond);

// The page opened on a window that holds all 10,000 (the insights filter lists a whole window):
// the first search includes the load and the folding of every loaded text; later keystrokes reuse it.
void BM_SearchOver10000Sealed(benchmark::State& state) {
  if (!tenThousand().vault) return state.SkipWithError("could not fill the store");
  double firstMs = 0, laterMs = 0;
  int laterCount = 0;
  for (auto _ : state) {
    // A new model for each iteration, so that no earlier search has prepared its texts; only the
    // sealed store is shared.
    InMemorySettingsStore defaults;
    QueuedHistoryVault queued(tenThousand());
    auto model = modelOver(defaults, [&](HistoryAnswer<HistoryVault*> answer) { queued.provide(std::move(answer)); });
    QElapsedTimer timer;
    timer.start();
    // The clock already runs, so the window's load counts towards the first search.
    model->applyInsightsFilter(QDateTime::currentDateTime().addDays(-31), QDateTime::currentDateTime(), std::nullopt,
                               std::nullopt);
    waitForLoad(*model);
    model->setSearchText(QStringLiteral("team"));
    benchmark::DoNotOptimize(model->filteredRecords().size());
    firstMs += timer.nsecsElapsed() / 1e6;
    for (const QString& key : keystrokes) {
      timer.restart();
      model->setSearchText(key);
      benchmark::DoNotOptimize(model->filteredRecords().size());
      laterMs += timer.nsecsElapsed() / 1e6;
      ++laterCount;
    }
    // Checked after the timing: a partial list would make both figures look better than they are.
    if (model->records().size() != static_cast<std::size_t>(sealedCount)) return state.SkipWithError("the window did not list them all");
  }
  state.counters["first_search_ms"] = firstMs / static_cast<double>(state.iterations());
  // A mean over all keystrokes, 21 in a full run of three iterations and 7 in a brief one.
  state.counters["later_keystroke_ms"] = laterMs / laterCount;
  using pellumar::bench::number;
  const double first = firstMs / static_cast<double>(state.iterations());
  const double later = laterMs / laterCount;
  pellumar::bench::verdict("first search over 10,000 sealed, the load included", number("%.0f ms", first),
                           number("against the later keystrokes, which reuse it, %.1f ms", later), "under 300 ms",
                           first < 300);
  pellumar::bench::verdict("later keystroke over 10,000 sealed", number("%.1f ms", later),
                           "against a 60 Hz frame's 16.7 ms", "under 20 ms", later < 20);
}
BENCHMARK(BM_SearchOver10000Sealed)->Unit(benchmark::kMillisecond)->Iterations(pellumar::bench::unlessBrief(3, 1));

// Everything the page derives for a list of 10,000: the day groups, then each row's transcript,
// its Show more test, whether it can be recovered or copied, and its category's symbol.
void BM_GroupAndDeriveRows10000(benchmark::State& state) {
  std::vector<storage::DictationRecord> records;
  // In UTC, as the store gives its records.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < 10'000; ++i) {
    storage::DictationRecord record = loadedRecord(i);
    // The last record lies 9,999 × 259 s, or 29.97 days, back, which makes about 334 rows a day.
    record.startedAt = now.addSecs(-i * 259);  // about a month, newest first
    if (i % 7 == 0) record.finalTranscript = record.finalTranscript->repeated(3);  // past Show more
    records.push_back(std::move(record));
  }
  const icu::Locale locale("en", "US");
  const QTimeZone zone = QTimeZone::systemTimeZone();
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    const auto groups = HistoryDayGroups::group(records, now, locale, zone);
    qsizetype shown = 0;
    for (const auto& group : groups) {
      for (const auto& record : group.records) {
        const QString transcript = HistoryRecordRowModel::transcript(record);
        // The sum means nothing in itself; it uses every derived value, so that the compiler can't
        // leave the work out.
        shown += HistoryRecordRowModel::showsMoreControl(transcript) + HistoryRecordRowModel::isRecoverable(record) +
                 HistoryRecordRowModel::copyableText(record).has_value() +
                 HistoryRecordRowModel::categorySymbol(record.category).size();
      }
    }
    benchmark::DoNotOptimize(shown);
    times.stop();
  }
  pellumar::bench::verdict("day groups and rows of 10,000, median", pellumar::bench::number("%.2f ms", times.median()), "against a 60 Hz frame's 16.7 ms",
                           "under 20 ms", times.median() < 20);
}
BENCHMARK(BM_GroupAndDeriveRows10000)->Unit(benchmark::kMillisecond);

}  // namespace
