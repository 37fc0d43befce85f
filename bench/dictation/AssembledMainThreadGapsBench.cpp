// The main thread of the assembled application (PellumarApplication over the made-up desktop of the
// assembled tests, with the real text-model runtime over a generated model of Qwen3-1.7B's width):
// the gaps between the ticks of a precise 2 ms timer on it, over
//   - a Polished dictation, a spoken edit of a selection, a dictation translated into English and a
//     rules dictation (smart formatting without a model), each from the stop to the end;
//   - a dictation started while the history store's queue is held (an audio export), from the
//     start to the recording;
//   - a click on each section of the settings window, to its page shown and a moment after.
// Goals for each: no gap over 50 ms, and a 99th percentile of gaps under 17 ms (one frame at 60 Hz).
// The program runs the cases through GoogleTest, as the assembled tests run; it asserts only that
// each dictation and page gets to its end, and files its figures as verdicts, never as checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assembled/AssembledApplicationFixture.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "screens/settingswindow/SettingsSection.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/BenchTextModel.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/ShotFolder.h"
#include "support/Verdict.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app::assembled {
namespace {

using namespace std::chrono_literals;
using C = VornPolishModelChoice;
using pellumar::app::testing::ShotFolder;

constexpr auto queueHeldFor = 1000ms;
// After a page is shown, the timer watches this much longer: the lists a page builds a few rows
// a frame, and what its appearance posts, land within it.
constexpr qint64 afterThePageMs = 500;

int rounds() { return bench::unlessBrief(3, 1); }

// Runs the main thread's event loop until the condition holds (checked every millisecond) or the
// time is up; answers whether it held. Unlike the tests' wait, it never sleeps between its turns,
// so that the gaps the timer sees are the application's own.
bool runUntil(const std::function<bool()>& condition, int timeoutMs) {
  if (condition()) return true;
  QEventLoop loop;
  QTimer check;
  check.setInterval(1);
  check.setTimerType(Qt::PreciseTimer);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  check.start();
  deadline.start(timeoutMs);
  loop.exec();
  return condition();
}

// The main thread's last tick, in nanoseconds of the steady clock (0 while no watch runs), for the
// stacks at a gap.
std::atomic<std::int64_t> lastTickNs = 0;

std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The gaps between the ticks of a 2 ms timer on the main thread while it runs.
class GapWatch {
 public:
  GapWatch() {
    timer_.setInterval(2);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      gapsMs_.push_back(static_cast<double>(sinceLast_.nsecsElapsed()) / 1e6);
      sinceLast_.restart();
      lastTickNs = steadyNs();
    });
  }
  void start() {
    sinceLast_.start();
    timer_.start();
    lastTickNs = steadyNs();
  }
  // The gaps since start(), the last one up to now included.
  std::vector<double> stop() {
    lastTickNs = 0;
    timer_.stop();
    gapsMs_.push_back(static_cast<double>(sinceLast_.nsecsElapsed()) / 1e6);
    std::vector<double> gaps;
    gaps.swap(gapsMs_);
    return gaps;
  }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  std::vector<double> gapsMs_;
};

// Every round's gaps of one case, and how long the rounds took, filed as the case's two verdicts.
struct CaseFigures {
  std::vector<double> gaps;
  std::vector<double> spansMs;
  QStringList endings;

  void add(std::vector<double> round, double spanMs, const QString& ending) {
    gaps.insert(gaps.end(), round.begin(), round.end());
    spansMs.push_back(spanMs);
    if (!ending.isEmpty() && !endings.contains(ending)) endings << ending;
  }

  void file(const QString& what, const QString& span) const {
    using bench::number;
    const double longest = gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
    const double p99 = bench::percentile(gaps, 0.99);
    QString against = QStringLiteral("%1 rounds, %2 median %3 ms")
                          .arg(spansMs.size())
                          .arg(span)
                          .arg(bench::percentile(spansMs, 0.5), 0, 'f', 0);
    if (!endings.isEmpty()) against += QStringLiteral(", ended ") + endings.join(QLatin1Char('/'));
    bench::verdict((what + QStringLiteral(", longest main-thread gap")).toStdString(), number("%.1f ms", longest),
                   against.toStdString(), "at most 50 ms", !gaps.empty() && longest <= 50);
    bench::verdict((what + QStringLiteral(", p99 of main-thread gaps")).toStdString(), number("%.2f ms", p99),
                   number("%d gaps", static_cast<int>(gaps.size())), "under 17 ms", !gaps.empty() && p99 < 17);
  }
};

// The generated model, written once for the whole program (the wide one takes a while to write and
// quantise), and pinned in place of the Qwen3 1.7B file by its size and SHA-256.
struct GeneratedModel {
  QTemporaryDir folder;
  QString path;
  std::optional<PinnedModelSet> set;
  QString error;

  static const GeneratedModel& shared() {
    static const GeneratedModel model;
    return model;
  }

 private:
  GeneratedModel() {
    path = folder.filePath(QStringLiteral("generated-qwen3.gguf"));
    pellumar::testing::TinyQwen3Shape shape = bench::textModelShape();
    shape.seed = 13;
    if (auto written = pellumar::testing::writeTinyQwen3Model(path, shape); !written) {
      error = written.error();
      return;
    }
    set = pellumar::testing::TestCatalogue::servedFormattingModel(C::qwen3_1_7b, path,
                                                                   QStringLiteral("pellumar-bench/qwen3"));
    if (!set) error = QStringLiteral("no pinned set for the generated model");
  }
};

class MainThreadGaps : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    const GeneratedModel& model = GeneratedModel::shared();
    ASSERT_TRUE(model.set) << qPrintable(model.error);
    textModelCatalogue.formatting[C::qwen3_1_7b] = *model.set;
    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.modelSets = textModelCatalogue.modelSets();
      // The runner the product's assembly makes: the text-model runtime over the verified file.
      edge.makeTextModelRunner = [this](InstalledTextModelFile installedFile) {
        llama = TextModelRuntimeAssembly::installedModelRunner(
            std::move(installedFile), textModelCatalogue.modelSets(), [] { return MemoryMode::fastest; }, 2,
            std::make_shared<platform::BootTimeClock>(), std::make_shared<VerifiedModelCatalog::VerificationCache>());
        return llama;
      };
    };
  }

  // The generated model where a finished download leaves it (a second name of the same file).
  void installModel() {
    const PinnedModelSet& set = textModelCatalogue.formatting.at(C::qwen3_1_7b);
    const QString folder = set.folder(*modelsFolder());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installed = QDir(folder).filePath(set.files.front().name);
    std::error_code linked;
    std::filesystem::create_hard_link(GeneratedModel::shared().path.toStdString(), installed.toStdString(), linked);
    if (linked) {
      ASSERT_TRUE(QFile::copy(GeneratedModel::shared().path, installed));
    }
  }

  void launchWithTheModel() {
    ASSERT_NO_FATAL_FAILURE(installModel());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NE(llama, nullptr);
    ASSERT_TRUE(waitUntil([&] { return llama->availability() == LocalIntelligenceAvailability::available; }, longWaitMs));
  }

  // How a dictation ended; an error with what it said (the generated model's random answers are
  // refused, so an edit or a translation may end in one: its wait is what is measured).
  static QString ending(const DictationPhase& phase) {
    if (phase.kind == DictationPhase::Kind::success) return QStringLiteral("success");
    return QStringLiteral("error \"%1\"").arg(phase.message);
  }

  // Stops the running dictation and watches the main thread until the dictation has ended.
  void finishWatched(CaseFigures& figures) {
    GapWatch watch;
    QElapsedTimer span;
    watch.start();
    span.start();
    app->controller().toggleRecording();
    ASSERT_TRUE(runUntil(
        [&] {
          const auto kind = app->state().phase().kind;
          return kind == DictationPhase::Kind::success || kind == DictationPhase::Kind::error;
        },
        longWaitMs));
    const double ms = static_cast<double>(span.nsecsElapsed()) / 1e6;
    figures.add(watch.stop(), ms, ending(app->state().phase()));
  }

  // Rounds of a dictation of `heard`, begun by `begin`, each watched from its stop.
  void dictateWatched(const QString& heard, CaseFigures& figures, const std::function<void()>& begin) {
    for (int round = 0; round < rounds(); ++round) {
      engineHears(heard);
      ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
      begin();
      ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs))
          << qPrintable(app->state().phase().message);
      speak(spokenSentence());
      ASSERT_NO_FATAL_FAILURE(finishWatched(figures));
    }
  }

  void dictateWatched(const QString& heard, CaseFigures& figures) {
    dictateWatched(heard, figures, [this] { app->controller().toggleRecording(); });
  }

  pellumar::testing::TestCatalogue textModelCatalogue;
  std::shared_ptr<VornPolishTextModelRunner> llama;
};

TEST_F(MainThreadGaps, APolishedDictation) {
  VornPolishPreferences::save(C::systemModel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  CaseFigures figures;
  ASSERT_NO_FATAL_FAILURE(dictateWatched(QStringLiteral("um so we should meet at nine tomorrow"), figures));
  EXPECT_TRUE(llama->runtime()->loadedDirectory().has_value()) << "the model was used";
  figures.file(QStringLiteral("a Polished dictation (real text model), stop to end"), QStringLiteral("stop to end"));
}

TEST_F(MainThreadGaps, ASpokenEditOfASelection) {
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  pellumar::FocusedFieldSnapshot snapshot;
  snapshot.selectedText = QStringLiteral("we could maybe meet Anna on Friday at 3 if that works");
  field->setSnapshot(snapshot);
  CaseFigures figures;
  ASSERT_NO_FATAL_FAILURE(dictateWatched(QStringLiteral("turn this into a question"), figures,
                                         [this] { app->controller().toggleEditSelection(); }));
  EXPECT_TRUE(llama->runtime()->loadedDirectory().has_value()) << "the model was used";
  figures.file(QStringLiteral("a spoken edit of a selection (real text model), stop to end"), QStringLiteral("stop to end"));
}

TEST_F(MainThreadGaps, ADictationTranslatedIntoEnglish) {
  LanguagePreferences::save(LanguageProfile{QStringLiteral("de"), TranscriptionOutputMode::englishTranslation}, *identity);
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  CaseFigures figures;
  ASSERT_NO_FATAL_FAILURE(dictateWatched(QStringLiteral("Wir treffen uns morgen um neun im Büro."), figures));
  EXPECT_TRUE(llama->runtime()->loadedDirectory().has_value()) << "the model was used";
  figures.file(QStringLiteral("a dictation translated into English (real text model), stop to end"),
               QStringLiteral("stop to end"));
}

TEST_F(MainThreadGaps, ARulesDictation) {
  VornPolishPreferences::save(C::rules, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  CaseFigures figures;
  ASSERT_NO_FATAL_FAILURE(dictateWatched(
      QStringLiteral("um so we should meet at nine tomorrow and then uh send the notes to the whole team"), figures));
  figures.file(QStringLiteral("a rules dictation (smart formatting without a model), stop to end"),
               QStringLiteral("stop to end"));
}

TEST_F(MainThreadGaps, ADictationStartedDuringAnAudioExport) {
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  ASSERT_TRUE(addManualCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
  CaseFigures figures;
  for (int round = 0; round < rounds(); ++round) {
    engineHears(QStringLiteral("the cluster is up"));
    ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
    // Work on the store's queue that takes its time, as an export of recordings does.
    std::atomic<bool> holding = false;
    app->history().post([&](DictationHistoryAccess::OpenedStore) {
      holding = true;
      std::this_thread::sleep_for(queueHeldFor);
    });
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }, longWaitMs));
    GapWatch watch;
    QElapsedTimer span;
    watch.start();
    span.start();
    app->controller().toggleRecording();
    ASSERT_TRUE(runUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    figures.add(watch.stop(), static_cast<double>(span.nsecsElapsed()) / 1e6, QStringLiteral("listening"));
    speak(spokenSentence());
    ASSERT_NO_FATAL_FAILURE(finishDictation());
  }
  figures.file(QStringLiteral("a dictation started during an audio export (queue held %1 ms), start to recording")
                   .arg(queueHeldFor.count()),
               QStringLiteral("start to recording"));
}

TEST_F(MainThreadGaps, AClickOnEachSettingsSection) {
  ASSERT_NO_FATAL_FAILURE(launchWithTheModel());
  SettingsWindowController* settings = showSettingsPages();
  ASSERT_NE(settings, nullptr) << "the settings window never showed";
  QQuickWindow* window = settings->window();
  std::vector<CaseFigures> figures(SettingsSections::allCases.size());
  for (int round = 0; round < rounds(); ++round) {
    for (std::size_t i = 0; i < SettingsSections::allCases.size(); ++i) {
      const QString name = SettingsSections::toString(SettingsSections::allCases[i]);
      SCOPED_TRACE(name.toStdString());
      // From another section, so that each click changes the page (About to the first, the first
      // to the second, and so on).
      const QString from =
          SettingsSections::toString(SettingsSections::allCases[(i + SettingsSections::allCases.size() - 1) %
                                                                SettingsSections::allCases.size()]);
      settings->openSection(from);
      ASSERT_TRUE(waitUntil([&] { return pellumar::app::testing::pageFor(window, from) && ShotFolder::finishedLoading(window); }, longWaitMs));
      QQuickItem* row = pellumar::app::testing::findItem(window->contentItem(), QStringLiteral("sidebarRow-") + name);
      ASSERT_NE(row, nullptr);
      GapWatch watch;
      QElapsedTimer span;
      watch.start();
      span.start();
      voice_profile_page::click(window, row);
      ASSERT_TRUE(runUntil([&] { return pellumar::app::testing::pageFor(window, name) && ShotFolder::finishedLoading(window); }, longWaitMs));
      const double shownMs = static_cast<double>(span.nsecsElapsed()) / 1e6;
      const qint64 until = span.elapsed() + afterThePageMs;
      ASSERT_TRUE(runUntil([&] { return span.elapsed() >= until; }, longWaitMs));
      figures[i].add(watch.stop(), shownMs, QString());
    }
  }
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const QString name = SettingsSections::toString(SettingsSections::allCases[i]);
    figures[i].file(QStringLiteral("a click on the settings section %1, to its page and %2 ms after").arg(name).arg(afterThePageMs),
                    QStringLiteral("click to page loaded"));
  }
}

// What the main thread is doing when a watch sees no tick for PELLUMAR_BENCH_GAP_STACKS
// milliseconds: its stack, written to the standard error once a gap, as "<program>(+<offset>)"
// lines for addr2line. For finding the wait behind a gap; off unless asked for.
void writeMainThreadStack(int) {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  static const char heading[] = "-- main thread stack at a gap --\n";
  (void)!::write(2, heading, sizeof heading - 1);
  ::backtrace_symbols_fd(frames, count, 2);
}

// The watcher ends with the program (its stop is asked as the static is destroyed).
void watchForGaps(int thresholdMs, pthread_t mainThread) {
  std::signal(SIGUSR2, &writeMainThreadStack);
  static std::jthread watcher([thresholdMs, mainThread](std::stop_token stop) {
    std::int64_t reported = 0;
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(1ms);
      const std::int64_t last = lastTickNs;
      if (last == 0 || last == reported || steadyNs() - last < thresholdMs * 1'000'000LL) continue;
      reported = last;
      ::pthread_kill(mainThread, SIGUSR2);
    }
  });
}

}  // namespace
}  // namespace pellumar::app::assembled

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (const int threshold = qEnvironmentVariableIntValue("PELLUMAR_BENCH_GAP_STACKS"); threshold > 0)
    pellumar::app::assembled::watchForGaps(threshold, ::pthread_self());
  // Offscreen and Qt Quick's software renderer, as the pictures and the settings benchmarks draw,
  // unless the run asks for a platform of its own.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
