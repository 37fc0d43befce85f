/*
 * Drives a model manager with a scripted file downloader and compares the changes it publishes, in
 * order, with a written list of lines. The fixture pins sets of three files, hands them to the
 * manager and turns its change signals into the lines of `log`. A script step gives the phases one
 * file reports, the failure it ends with and whether it is held open, so a test can cancel or
 * queue while a file is under way. The manager handles reports later than the downloader makes
 * them, so the tests wait for a state before they read `log`.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "models/InertModelManagerCallbacks.h"
#include "screens/models/ModelManagerViewModel.h"
#include "models/PinnedModelSetFixture.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/ScriptedModelFileDownloader.h"

namespace pellumar::app {
namespace {

using pellumar::testing::ScriptedModelFileDownloader;
using pellumar::testing::waitUntil;
using C = VornPolishModelChoice;
using Phase = VerifiedModelDownloadPhase;
using Step = ScriptedModelFileDownloader::Step;

using modelstest::revision;
const QString engineID = EngineIdentifiers::omnilingualASR;
using modelstest::ondrelID;
using modelstest::cavrelID;
// Three files of unequal size, so that a figure weighted by bytes differs from one by files.
const qint64 sizes[] = {100, 300, 600};
// The sum of `sizes`, written out by hand: at() divides by it, so a changed size needs a changed
// total.
constexpr qint64 total = 1000;

// Each file reports half its bytes, is checked, and installs.
std::vector<Step> halfThenVerified(int files) {
  // No failure and no hold in any step, so a set scripted this way runs to its end without
  // release().
  return std::vector<Step>(static_cast<size_t>(files), Step{{Phase::downloading(0.5), Phase::verifying()}, {}, false});
}

// The published changes of a model manager whose sets arrive through a scripted downloader,
// written down in the order they were published.
class ModelSetChangeSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
    // filesIn() looks in this folder, so it has to come from the same locations object that the
    // manager is given.
    modelsFolder = *VerifiedModelCatalog::modelsDirectory(*locations);
    ASSERT_TRUE(QDir().mkpath(modelsFolder));
    sets.engines = {{engineID, set(engineID, QStringLiteral("omnilingual"))}};
    sets.formatting = {{C::vellocOndrel, set(ondrelID, ondrelID)}, {C::vellocCavrel, set(cavrelID, cavrelID)}};

    ModelManagerViewModel::Dependencies dependencies;
    dependencies.defaults = std::make_shared<InMemorySettingsStore>();
    dependencies.locations = locations;
    dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
    dependencies.catalogue = {VerifiedModelCatalog::allModels(), {*VerifiedEngineCatalog::engine(engineID)}};
    dependencies.modelSets = sets;
    dependencies.setFileDownload = downloader.function();
    // A model whose runner is not listed is refused as unsupported, so each set used here needs
    // its entry.
    dependencies.localRunners = {engineID, ondrelID, cavrelID};
    manager = std::make_unique<ModelManagerViewModel>(std::move(dependencies), modelstest::inertCallbacks());
    QObject::connect(manager.get(), &ModelManagerViewModel::downloadEnded, [this] { ++downloadsEnded; });
    // Connected after construction, so whatever the constructor publishes stays out of `log` and
    // the first line belongs to the test's own download.
    record();
  }

  PinnedModelSet set(const QString& id, const QString& folder) const {
    PinnedModelSet s{id, QStringLiteral("owner/") + id, revision, folder, {}, {}};
    int n = 0;
    for (const qint64 size : sizes) {
      // Numbering starts at 1, so the engine's files are its id followed by "-1.bin", "-2.bin" and
      // "-3.bin". The tests that keep only the first file look for that name.
      s.files.push_back({id + QStringLiteral("-%1.bin").arg(++n), size, ScriptedModelFileDownloader::zerosSHA256(size)});
    }
    return s;
  }

  // Every change as one line: "engine 0.25 verifying", "engine gone", "formatting velloc-ondrel-1.0
  // 0.4", "formatting none", "queued velloc-cavrel-1.0", "error <text>".
  void record() {
    using M = ModelManagerViewModel;
    // Repeats are not filtered here: a signal sent twice for the same state gives two equal lines
    // and fails the comparison.
    QObject::connect(manager.get(), &M::engineDownloadStatesChanged, [this] {
      // Both iterators must belong to one map, so this relies on engineDownloadStates() returning
      // a reference.
      const auto found = manager->engineDownloadStates().find(engineID);
      if (found == manager->engineDownloadStates().end()) return log.append(QStringLiteral("engine gone"));
      // QString::number prints up to six significant digits without trailing zeros, so 0.05 stays
      // "0.05" and 1.0 becomes "1". at() formats with the same call, which lets the lines be
      // compared as text.
      log.append(QStringLiteral("engine ") + QString::number(found->second.progress) +
                 (found->second.isVerifying ? QStringLiteral(" verifying") : QString()));
    });
    // Three properties feed one line, and each of their signals rebuilds all of it. When a second
    // signal finds the state already written down, the line equals the last one and is dropped.
    auto formatting = [this] {
      const auto progress = manager->enhancementDownloadProgress();
      QString line = QStringLiteral("formatting ") + (manager->downloadingEnhancement() ? manager->downloadingEnhancementText() : "none");
      if (progress) line += u' ' + QString::number(*progress);
      if (manager->isVerifyingEnhancement()) line += QStringLiteral(" verifying");
      if (log.isEmpty() || log.last() != line) log.append(line);
    };
    for (auto signal : {&M::downloadingEnhancementChanged, &M::enhancementDownloadProgressChanged, &M::isVerifyingEnhancementChanged}) {
      // connect() stores its own copy of the lambda, so the connections stay valid after record()
      // has returned.
      QObject::connect(manager.get(), signal, formatting);
    }
    QObject::connect(manager.get(), &M::queuedEnhancementChanged, [this] {
      log.append(QStringLiteral("queued ") + (manager->queuedEnhancement() ? manager->queuedEnhancementText() : "none"));
    });
    QObject::connect(manager.get(), &M::errorMessageChanged, [this] {
      // Clearing the message writes no line. That is why a download started after a failed one
      // still begins its log with "engine 0".
      if (manager->errorMessage()) log.append(QStringLiteral("error ") + *manager->errorMessage());
    });
  }

  // The figure after `done` files and `fraction` of the next, as the set publishes it.
  static QString at(int done, double fraction = 0) {
    qint64 completed = 0;
    for (int i = 0; i < done; ++i) completed += sizes[i];
    // After the last file there is no next one, and a size of 0 avoids reading past the array:
    // at(3) is 1000 / 1000 = 1. With a next file, at(1, 0.5) is (0.5 * 300 + 100) / 1000 = 0.25.
    const double size = done < 3 ? static_cast<double>(sizes[done]) : 0.0;
    return QString::number((fraction * size + static_cast<double>(completed)) / static_cast<double>(total));
  }

  QStringList filesIn(const QString& id) const {
    const PinnedModelSet& s = id == engineID ? sets.engines.at(engineID) : sets.formatting.at(C::vellocOndrel);
    QStringList names = QDir(s.folder(modelsFolder)).entryList(QDir::Files);
    // Sorted by plain string comparison, so the result does not depend on the sort order QDir
    // applies by default.
    names.sort();
    return names;
  }

  // Also true before anything has started, so a wait on it means something only after
  // downloadEngine() has returned true.
  bool engineIdle() const { return manager->engineDownloadStates().empty(); }
  // The queue counts as work: a waiting model is still to be started, and a wait that ignored it
  // could end too early.
  bool formattingIdle() const { return !manager->downloadingEnhancement() && !manager->queuedEnhancement(); }

  // Declared first and so destroyed last: the manager goes before the downloader it calls, and
  // both go before the folder is removed.
  QTemporaryDir home;
  std::shared_ptr<platform::FakeFileLocations> locations;
  QString modelsFolder;
  PinnedModelSets::Catalogue sets;
  ScriptedModelFileDownloader downloader;
  std::unique_ptr<ModelManagerViewModel> manager;
  // A cancelled download loses its record before its run is over, so the tests that cancel wait on
  // this count and not on engineIdle().
  int downloadsEnded = 0;
  QStringList log;
};

TEST_F(ModelSetChangeSequenceTest, AnEngineSetRisesByBytesIsCheckedPerFileEndsAtOneAndIsInstalled) {
  downloader.script(halfThenVerified(3));
  ASSERT_TRUE(manager->downloadEngine(manager->engines()[0], false));
  ASSERT_TRUE(waitUntil([&] { return engineIdle(); }, 10000));
  // In numbers: 0, 0.05, 0.1, 0.25, 0.4, 0.7, 1. Figure and check flag share one signal here, so
  // the end of a check and the step to the next figure make a single line.
  const QStringList expected{
      "engine 0",
      "engine " + at(0, 0.5), "engine " + at(0, 0.5) + " verifying", "engine " + at(1),
      "engine " + at(1, 0.5), "engine " + at(1, 0.5) + " verifying", "engine " + at(2),
      "engine " + at(2, 0.5), "engine " + at(2, 0.5) + " verifying", "engine 1",
      "engine gone",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(at(1), QStringLiteral("0.1")) << "the first file is a tenth of the bytes, not a third of the files";
  EXPECT_TRUE(manager->installedEngineIDs().contains(engineID));
  EXPECT_EQ(filesIn(engineID).size(), 3);
}

TEST_F(ModelSetChangeSequenceTest, AFormattingBundleKeepsItsLastFigureAfterTheDownloadEnds) {
  downloader.script(halfThenVerified(3));
  manager->downloadEnhancement(C::vellocOndrel);
  ASSERT_TRUE(waitUntil([&] { return formattingIdle(); }, 10000));
  const QString f = QStringLiteral("formatting ") + ondrelID;
  // The model, then its figure, then per file: half of it, its check, the check over (two
  // properties, so the flag drops before the figure moves), and the file's end.
  QStringList expected{f, f + " 0"};
  for (int file = 0; file < 3; ++file) {
    const QString half = f + u' ' + at(file, 0.5);
    // For the second file this gives 0.25, 0.25 verifying, 0.25 and 0.4.
    expected << half << half + " verifying" << half << f + u' ' + at(file + 1);
  }
  // The model is cleared but the figure is not, so the last line names no model and still carries
  // the 1.
  expected << "formatting none 1";
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(manager->isEnhancementInstalled(C::vellocOndrel));
}

// Every way a file can fail, on the second file: the message is the downloader's, the first file
// stays, nothing is left of the failing one, and the set is not installed.
TEST_F(ModelSetChangeSequenceTest, EachFailureOnTheSecondFileShowsItsMessageAndKeepsTheFirstFile) {
  struct Case {
    DownloadFailure failure;
    const char* message;
  } cases[] = {
      {VerifiedModelDownloadError::invalidSource, "Pellumar blocked an unapproved model source."},
      {VerifiedModelDownloadError::invalidResponse, "The approved model server returned an invalid response."},
      {VerifiedModelDownloadError::unexpectedSize, "The downloaded model has an unexpected file size."},
      {VerifiedModelDownloadError::checksumMismatch, "The downloaded model failed SHA-256 verification."},
      {DownloadNetworkFailure{QStringLiteral("The network connection was lost.")}, "The network connection was lost."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    log.clear();
    // A file that is already verified is not fetched again. Left in place, the first file of the
    // previous case would shift the script, and its step would be spent on the second file.
    QDir(sets.engines.at(engineID).folder(modelsFolder)).removeRecursively();
    // The first file reports all its bytes before its check, so its figure is 0.1 before, during
    // and after it. The second stops at half, 0.25, and its failure ends the set, so no third step
    // is needed.
    downloader.script({Step{{Phase::downloading(1.0), Phase::verifying()}, {}, false},
                       Step{{Phase::downloading(0.5)}, c.failure, false}});
    ASSERT_TRUE(manager->downloadEngine(manager->engines()[0], false));
    ASSERT_TRUE(waitUntil([&] { return engineIdle(); }, 10000));
    // The error comes before the record goes, so once engineIdle() holds the message is already in
    // the log.
    const QStringList expected{
        "engine 0", "engine " + at(1), "engine " + at(1) + " verifying", "engine " + at(1),
        "engine " + at(1, 0.5), "error " + QString::fromUtf8(c.message), "engine gone",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(filesIn(engineID), (QStringList{engineID + "-1.bin"}));
    EXPECT_FALSE(manager->installedEngineIDs().contains(engineID));
    EXPECT_TRUE(manager->offersDownload(engineID)) << "a failed set can be fetched again";
  }
}

TEST_F(ModelSetChangeSequenceTest, ACancelledSetEndsSilentlyAndNoLateReportWritesAgain) {
  downloader.script({Step{{Phase::downloading(1.0), Phase::verifying()}, {}, false},
                     Step{{Phase::downloading(0.5)}, {}, true}});
  ASSERT_TRUE(manager->downloadEngine(manager->engines()[0], false));
  // Holding alone is not enough, because the reports may not have reached the manager yet. The
  // five lines are "engine 0", three for the first file and the half of the second.
  ASSERT_TRUE(waitUntil([&] { return downloader.isHolding() && log.size() >= 5; }, 10000));
  manager->cancelCardDownload(engineID);
  // The set's end is posted behind its last reports: once the manager has handled it, all have landed.
  ASSERT_TRUE(waitUntil([&] { return downloader.finishedCount() == 2 && downloadsEnded == 1; }, 10000));
  const QStringList expected{
      "engine 0", "engine " + at(1), "engine " + at(1) + " verifying", "engine " + at(1), "engine " + at(1, 0.5),
      "engine gone",
  };
  EXPECT_EQ(log, expected) << "no error, and nothing after the record is gone";
  EXPECT_EQ(manager->errorMessage(), std::nullopt);
  EXPECT_EQ(downloader.requestedFiles().size(), 2) << "the third file is never asked for";
  EXPECT_EQ(filesIn(engineID), (QStringList{engineID + "-1.bin"}));
}

TEST_F(ModelSetChangeSequenceTest, AQueuedFormattingModelStartsOnlyAfterTheEngineDownloadEnds) {
  // Steps without phases move the figure only when a file ends: 0.1, 0.4, 1. The script covers the
  // engine's three files; those of the formatting set come after its end and are expected to
  // install without reports.
  std::vector<Step> script{Step{{}, {}, true}, Step{}, Step{}};
  downloader.script(script);
  ASSERT_TRUE(manager->downloadEngine(manager->engines()[0], false));
  ASSERT_TRUE(waitUntil([&] { return downloader.isHolding(); }, 10000));
  // Both requests arrive while the engine's first file is held, so neither can start. The second
  // replaces the first in the queue with no "queued none" between them.
  manager->downloadEnhancement(C::vellocOndrel);
  manager->downloadEnhancement(C::vellocCavrel);
  downloader.release();
  ASSERT_TRUE(waitUntil([&] { return engineIdle() && formattingIdle(); }, 10000));
  // The trailing space lets figures be appended directly; the one line without a figure trims it
  // off.
  const QString f = QStringLiteral("formatting ") + cavrelID + ' ';
  const QStringList expected{
      "engine 0", "queued " + ondrelID, "queued " + cavrelID,
      "engine " + at(1), "engine " + at(2), "engine 1", "engine gone",
      // Only the last request waited; it starts once no engine download is registered.
      "queued none", f.trimmed(), f + "0", f + at(1), f + at(2), f + "1", "formatting none 1",
  };
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(manager->installedEngineIDs().contains(engineID));
  EXPECT_TRUE(manager->isEnhancementInstalled(C::vellocCavrel));
  EXPECT_FALSE(manager->isEnhancementInstalled(C::vellocOndrel));
}

TEST_F(ModelSetChangeSequenceTest, CancelAllEmptiesTheEngineDownloadAndTheQueueAndStartsNothing) {
  downloader.script({Step{{Phase::downloading(0.5)}, {}, true}});
  ASSERT_TRUE(manager->downloadEngine(manager->engines()[0], false));
  // The two lines are "engine 0" and "engine 0.05"; cancelling before the second has landed would
  // make the log vary.
  ASSERT_TRUE(waitUntil([&] { return downloader.isHolding() && log.size() >= 2; }, 10000));
  manager->downloadEnhancement(C::vellocOndrel);
  manager->cancelDownload();
  // Whatever the end of the engine's set would start has started once the manager has handled it.
  ASSERT_TRUE(waitUntil([&] { return downloader.finishedCount() == 1 && downloadsEnded == 1; }, 10000));
  // The queue is emptied before the engine's record goes. In the other order, the end of the last
  // engine download could start the waiting model.
  const QStringList expected{"engine 0", "engine " + at(0, 0.5), "queued " + ondrelID, "queued none", "engine gone"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(downloader.requestedFiles().size(), 1) << "neither the rest of the set nor the queued bundle started";
  EXPECT_EQ(manager->enhancementDownloadProgress(), std::nullopt);
  EXPECT_EQ(manager->errorMessage(), std::nullopt);
}

}  // namespace
}  // namespace pellumar::app
