/*
 * Runs the model manager with its real downloader against an HTTPS server on the loopback address,
 * and checks what is installed, shown, queued and refused. The fixture pins small sets whose sizes
 * and checksums match what the server sends, and manager() builds the manager on first use, so a
 * test can change sets or runners before that. Server faults slow the transfer, to leave time for
 * queueing and cancelling, or corrupt one file. State that a call changes at once is checked
 * straight after it, while the end of a run is awaited with waitUntil().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "models/InertModelManagerCallbacks.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/models/ModelsPageContent.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "models/PinnedModelSetFixture.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"

namespace pellumar::app {
namespace {

using pellumar::testing::LoopbackHttpsServer;
using pellumar::testing::ServerFaults;
using pellumar::testing::waitUntil;
using C = VornPolishModelChoice;

using modelstest::revision;
// Each file has this size, so in a set of three each counts for one third of the figure.
constexpr qint64 fileSize = 200'000;
using modelstest::ondrelID;
using modelstest::cavrelID;
const QString qwenID = QStringLiteral("qwen3-1.7b-4bit");

// Two engines and three formatting models, each a small three-file set on the loopback hub, and a
// model manager that has the runner of each of them.
class ModelSetDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    // The server comes first because set() asks it for the checksum of the body it serves.
    server = std::make_unique<LoopbackHttpsServer>(fileSize);
    ASSERT_TRUE(server->isListening());
    locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
    modelsFolder = *VerifiedModelCatalog::modelsDirectory(*locations);
    ASSERT_TRUE(QDir().mkpath(modelsFolder));
    sets.engines = {{EngineIdentifiers::cohereTranscribe, set(EngineIdentifiers::cohereTranscribe, QString())},
                    {EngineIdentifiers::omnilingualASR, set(EngineIdentifiers::omnilingualASR, QStringLiteral("omnilingual"))}};
    sets.formatting = {{C::vellocOndrel, set(ondrelID, ondrelID)},
                       {C::vellocCavrel, set(cavrelID, cavrelID)},
                       {C::qwen3_1_7b, set(qwenID, qwenID)}};
  }
  void TearDown() override {
    // Destroys the manager while downloadsEnded still exists: that member is declared after
    // manager_ and would otherwise be gone before it, although the manager's connection writes to
    // it.
    manager_.reset();
  }

  PinnedModelSet set(const QString& id, const QString& folder) const {
    PinnedModelSet s{id, QStringLiteral("owner/") + id, revision, folder, {}, {}};
    for (const char* name : {"config.json", "tokenizer.json", "weights.bin"}) {
      // All files share one size and one checksum, so only the name tells them apart. The id in
      // front makes each name unique across the sets, which lets a server fault pick out a single
      // file.
      s.files.push_back({id + u'-' + QString::fromLatin1(name), fileSize, server->sha256()});
    }
    return s;
  }

  // The first call fixes the configuration: `sets` and `runners` are read then, so a test that
  // replaces them must do it before it calls manager() or idle().
  ModelManagerViewModel& manager() {
    if (!manager_) {
      ModelManagerViewModel::Dependencies dependencies;
      dependencies.defaults = std::make_shared<InMemorySettingsStore>();
      dependencies.locations = locations;
      dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
      ModelDownloadTransport transport;
      // The server's own authorities and port are handed over so that the ordinary download path,
      // with TLS and checksums, runs against the loopback hub.
      transport.trustedAuthorities = server->authorities();
      transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
      dependencies.downloader = VerifiedModelDownloader(transport);
      // The order matters: the tests take engines()[0] as Cohere Transcribe and engines()[1] as
      // Omnilingual ASR.
      dependencies.catalogue = {VerifiedModelCatalog::allModels(),
                                {*VerifiedEngineCatalog::engine(EngineIdentifiers::cohereTranscribe),
                                 *VerifiedEngineCatalog::engine(EngineIdentifiers::omnilingualASR)}};
      dependencies.modelSets = sets;
      dependencies.localRunners = runners;
      manager_ = std::make_unique<ModelManagerViewModel>(std::move(dependencies), modelstest::inertCallbacks());
      QObject::connect(manager_.get(), &ModelManagerViewModel::downloadEnded, [this] { ++downloadsEnded; });
    }
    return *manager_;
  }

  void slowDown() {
    ServerFaults slow;
    // A pause for every chunk keeps a download going while the test makes its next calls.
    // setFaults({}) takes it off again so that the rest arrives quickly.
    slow.chunkDelayMs = 40;
    server->setFaults(slow);
  }

  QStringList filesOf(const PinnedModelSet& s) const {
    // Hidden files are listed too, so a partial file left under a dotted name would also break an
    // exact comparison.
    QStringList names = QDir(s.folder(modelsFolder)).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
  }

  // The queue is not looked at: this can be true while a formatting model still waits.
  bool idle() { return manager().engineDownloadStates().empty() && !manager().downloadingEnhancement(); }

  QTemporaryDir home;
  std::unique_ptr<LoopbackHttpsServer> server;
  std::shared_ptr<platform::FakeFileLocations> locations;
  QString modelsFolder;
  PinnedModelSets::Catalogue sets;
  // Read when manager() first runs. A model missing from it is neither offered nor downloaded.
  QSet<QString> runners{EngineIdentifiers::cohereTranscribe, EngineIdentifiers::omnilingualASR, ondrelID, cavrelID, qwenID};
  std::unique_ptr<ModelManagerViewModel> manager_;
  int downloadsEnded = 0;
};

TEST_F(ModelSetDownloadsTest, AnEngineSetDownloadsWithOneByteWeightedFigureAndCountsAsInstalled) {
  std::vector<double> seen;
  QObject::connect(&manager(), &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
    // Once the record is gone there is no figure to store, so the last value kept is the one shown
    // just before the end.
    if (const auto p = manager().engineDownloadProgress(EngineIdentifiers::omnilingualASR)) seen.push_back(*p);
  });
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[1], false));
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  EXPECT_TRUE(manager().installedEngineIDs().contains(EngineIdentifiers::omnilingualASR));
  EXPECT_EQ(filesOf(sets.engines[EngineIdentifiers::omnilingualASR]).size(), 3);
  ASSERT_FALSE(seen.empty());
  // Equal neighbours are allowed, since the same signal also announces changes that leave the
  // figure alone, such as the start of a check.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);
  EXPECT_FALSE(manager().offersDownload(EngineIdentifiers::omnilingualASR)) << "installed";
}

TEST_F(ModelSetDownloadsTest, AFormattingModelQueuedBehindAnEngineStartsWhenTheEngineDownloadEnds) {
  slowDown();
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[0], false));
  manager().downloadEnhancement(C::vellocCavrel);
  EXPECT_EQ(manager().queuedEnhancement(), C::vellocCavrel);
  EXPECT_EQ(manager().downloadingEnhancement(), std::nullopt) << "nothing downloads beside the engine";
  // Waits for the start and not for idle(), which does not see the queue. The slow hub is still
  // on, so the formatting download lasts long enough to be observed.
  ASSERT_TRUE(waitUntil([&] { return manager().downloadingEnhancement().has_value(); }, 20000));
  EXPECT_EQ(manager().downloadingEnhancement(), C::vellocCavrel);
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt);
  EXPECT_TRUE(manager().engineDownloadStates().empty());
  server->setFaults({});
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_TRUE(manager().isEnhancementInstalled(C::vellocCavrel));
  // The figure outlives the download: the model is cleared at the end, and the 1.0 stays.
  EXPECT_EQ(manager().enhancementDownloadProgress(), 1.0) << "left as the download left it";
  EXPECT_FALSE(manager().isVerifyingEnhancement());
}

TEST_F(ModelSetDownloadsTest, CancellingTheLastEngineDownloadStartsTheWaitingFormattingModelAtOnce) {
  slowDown();
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[0], false));
  manager().downloadEnhancement(C::vellocOndrel);
  // No wait follows: the record is removed and the waiting model started before this call returns,
  // and not when the cancelled run ends.
  manager().cancelCardDownload(EngineIdentifiers::cohereTranscribe);
  EXPECT_EQ(manager().downloadingEnhancement(), C::vellocOndrel);
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt);
  // A started download shows 0.0 at once, before any report, which differs from the empty value of
  // one that never started.
  EXPECT_EQ(manager().enhancementDownloadProgress(), 0.0);
  server->setFaults({});
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_TRUE(manager().isEnhancementInstalled(C::vellocOndrel));
  EXPECT_FALSE(manager().installedEngineIDs().contains(EngineIdentifiers::cohereTranscribe));
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
}

TEST_F(ModelSetDownloadsTest, OneFormattingDownloadRunsAndOnlyTheLastRequestWaits) {
  slowDown();
  manager().downloadEnhancement(C::vellocOndrel);
  EXPECT_EQ(manager().downloadingEnhancement(), C::vellocOndrel);
  EXPECT_EQ(manager().enhancementDownloadProgress(), 0.0);
  manager().downloadEnhancement(C::vellocOndrel);
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt) << "the bundle already coming is not queued again";
  manager().downloadEnhancement(C::qwen3_1_7b);
  // The queue holds one model, so this request pushes the Qwen one out.
  manager().downloadEnhancement(C::vellocCavrel);
  EXPECT_EQ(manager().queuedEnhancement(), C::vellocCavrel) << "the last request wins";

  // An engine download is refused while a formatting download runs.
  EXPECT_FALSE(manager().downloadEngine(manager().engines()[0], false));
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("Another model is downloading. Wait for it to finish, then try again."));

  // Withdrawing the waiting one leaves the running one alone.
  manager().cancelEnhancementDownload(C::vellocCavrel);
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt);
  EXPECT_EQ(manager().downloadingEnhancement(), C::vellocOndrel);

  // Cancelling the running one starts the waiting one at once; the cancelled run's end changes nothing of it.
  manager().downloadEnhancement(C::qwen3_1_7b);
  // Taken before the cancel, so that the wait below counts only a run ending after it.
  const int endedBefore = downloadsEnded;
  manager().cancelEnhancementDownload(C::vellocOndrel);
  EXPECT_EQ(manager().downloadingEnhancement(), C::qwen3_1_7b);
  EXPECT_EQ(manager().enhancementDownloadProgress(), 0.0);
  // The cancelled run's end, behind its last reports, while the slow hub keeps the new one going.
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > endedBefore; }, 20000));
  // The late end belongs to the cancelled model. If the manager took it for the current one, it
  // would clear the Qwen download here.
  EXPECT_EQ(manager().downloadingEnhancement(), C::qwen3_1_7b);
  server->setFaults({});
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  // Installed although it was once pushed out of the queue: the later request for it counted as a
  // new one.
  EXPECT_TRUE(manager().isEnhancementInstalled(C::qwen3_1_7b));
  EXPECT_FALSE(manager().isEnhancementInstalled(C::vellocOndrel)) << "a cancelled bundle is not installed";
}

TEST_F(ModelSetDownloadsTest, CancelAllEmptiesBothQueuesAndStartsNothing) {
  slowDown();
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[0], false));
  manager().downloadEnhancement(C::vellocOndrel);
  ASSERT_EQ(manager().queuedEnhancement(), C::vellocOndrel);
  manager().cancelDownload();
  EXPECT_TRUE(manager().engineDownloadStates().empty());
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt);
  EXPECT_EQ(manager().downloadingEnhancement(), std::nullopt);
  // Empty and not 0.0, since no formatting download has started in this test.
  EXPECT_EQ(manager().enhancementDownloadProgress(), std::nullopt);
  // The engine's run was the only one started: whatever its end would start has started by now.
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded == 1; }, 20000));
  EXPECT_TRUE(idle()) << "nothing started afterwards";
  EXPECT_EQ(manager().errorMessage(), std::nullopt) << "a cancellation is never shown";
}

// The fault: one row's Cancel stopped every download on the page. Each card now cancels its own.
TEST_F(ModelSetDownloadsTest, OneCardsCancelStopsOnlyThatCardsDownload) {
  slowDown();
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[0], false));
  // Engines may download side by side, unlike formatting models, which wait until no engine
  // download is left.
  ASSERT_TRUE(manager().downloadEngine(manager().engines()[1], false));
  // downloadCard() takes a card's id, and for a formatting model it leads to the same queue as
  // downloadEnhancement().
  manager().downloadCard(ondrelID);
  ASSERT_EQ(manager().queuedEnhancement(), C::vellocOndrel);

  manager().cancelCardDownload(EngineIdentifiers::cohereTranscribe);
  EXPECT_FALSE(manager().isDownloadingCard(EngineIdentifiers::cohereTranscribe));
  EXPECT_TRUE(manager().isDownloadingCard(EngineIdentifiers::omnilingualASR)) << "the other engine goes on";
  // One engine download remains, so the queue does not move. Cancelling the last one would have
  // started the waiting model.
  EXPECT_EQ(manager().queuedEnhancement(), C::vellocOndrel) << "the waiting formatting model still waits";
  // The slow hub keeps the other engine going; the one that ends first is the cancelled one.
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded == 1; }, 20000));
  // The checks that follow mean something only while the other engine is still on its way, so the
  // test stops here if it is not.
  ASSERT_TRUE(manager().isDownloadingCard(EngineIdentifiers::omnilingualASR));
  EXPECT_EQ(manager().engineDownloadStates().count(EngineIdentifiers::cohereTranscribe), 0u)
      << "a late report of the cancelled set makes no record again";

  server->setFaults({});
  // The end of the second engine download is what starts the waiting model, so that engine must be
  // installed by then.
  ASSERT_TRUE(waitUntil([&] { return manager().isDownloadingCard(ondrelID); }, 20000));
  EXPECT_TRUE(manager().installedEngineIDs().contains(EngineIdentifiers::omnilingualASR));
  manager().cancelCardDownload(ondrelID);
  EXPECT_FALSE(manager().isDownloadingCard(ondrelID));
  EXPECT_FALSE(manager().installedEngineIDs().contains(EngineIdentifiers::cohereTranscribe));
}

TEST_F(ModelSetDownloadsTest, AChecksumFailureOnTheThirdFileKeepsTwoShowsWhyAndARetryFetchesOnlyTheThird) {
  ServerFaults corrupt;
  // One changed byte leaves the length at 200,000, so the size still fits and only the checksum
  // can fail.
  corrupt.flippedByteOffset = 99;
  // Only the third file's path ends like this; the other two arrive intact and are kept.
  corrupt.flipOnlyForPathEnding = (ondrelID + QStringLiteral("-weights.bin")).toLatin1();
  server->setFaults(corrupt);
  manager().downloadEnhancement(C::vellocOndrel);
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("The downloaded model failed SHA-256 verification."));
  const auto& bundle = sets.formatting[C::vellocOndrel];
  EXPECT_EQ(filesOf(bundle), (QStringList{ondrelID + "-config.json", ondrelID + "-tokenizer.json"}));
  ASSERT_TRUE(manager().enhancementDownloadProgress());
  // Two of three equal files make 400,000 / 600,000 = 2/3, and the rejected third never brings the
  // figure to 1.
  EXPECT_GE(*manager().enhancementDownloadProgress(), 2.0 / 3.0) << "the last value of the third file stays";
  EXPECT_LT(*manager().enhancementDownloadProgress(), 1.0);
  EXPECT_FALSE(manager().isEnhancementInstalled(C::vellocOndrel));
  EXPECT_TRUE(manager().offersDownload(ondrelID));
  // One request per file: the failed file is not retried by itself. The count below builds on this
  // one.
  ASSERT_EQ(server->requestCount(), 3);

  server->setFaults({});
  manager().downloadCard(ondrelID);
  EXPECT_EQ(manager().errorMessage(), std::nullopt) << "a new download clears the old error";
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  // 3 + 1: the two files already verified are not asked for again.
  EXPECT_EQ(server->requestCount(), 4);
  EXPECT_TRUE(manager().isEnhancementInstalled(C::vellocOndrel));
  EXPECT_FALSE(manager().offersDownload(ondrelID));
}

// No one fetches gigabytes that this computer cannot run. A build with a local text-model runner
// lists the Qwen3 1.7B formatting model among its runners, and only that one of the built-in
// formatting models: it alone is offered.
TEST_F(ModelSetDownloadsTest, ACardWhoseRunnerIsAbsentOffersNoDownloadAndSaysWhy) {
  // Both lines must come before the first manager() call, which reads them.
  runners = {qwenID};
  sets = PinnedModelSets::Catalogue::builtIn();
  EXPECT_TRUE(manager().offersDownload(qwenID));
  EXPECT_EQ(manager().unsupportedReason(qwenID), QString());
  EXPECT_EQ(manager().formattingUnsupportedReason(C::qwen3_1_7b), QString());
  struct Case {
    QString id;
    const char* reason;
  } cases[] = {
      {ondrelID, "Velloc Ondrel is not supported on this computer."},
      {cavrelID, "Velloc Cavrel is not supported on this computer."},
      {EngineIdentifiers::cohereTranscribe, "Cohere Transcribe is not supported on this computer."},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(manager().offersDownload(c.id)) << qPrintable(c.id);
    EXPECT_EQ(manager().unsupportedReason(c.id), QString::fromUtf8(c.reason));
    // The card offers no download, but the call is made all the same: the manager itself has to
    // refuse it and not only leave out the offer.
    manager().downloadCard(c.id);
    EXPECT_FALSE(manager().isDownloadingCard(c.id));
  }
  // Asked for directly, an unsupported model is neither started nor queued, and the reason becomes
  // the page's error.
  manager().downloadEnhancement(C::vellocCavrel);
  EXPECT_EQ(manager().downloadingEnhancement(), std::nullopt);
  EXPECT_EQ(manager().queuedEnhancement(), std::nullopt);
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("Velloc Cavrel is not supported on this computer."));
  EXPECT_EQ(server->requestCount(), 0);
  // The system model and the rules have nothing to download.
  manager().downloadEnhancement(C::rules);
  // Neither has a pinned set in the catalogue, so isEnhancementInstalled() stays false for both.
  // isFormattingInstalled() is a different question and can be true for the system model.
  EXPECT_FALSE(manager().isEnhancementInstalled(C::rules));
  EXPECT_FALSE(manager().isEnhancementInstalled(C::systemModel));
}

// The Qwen3 1.7B card: one verified file into the models folder with the row's progress, a
// cancel that stops it, and once it is there and chosen the row says it is in use.
TEST_F(ModelSetDownloadsTest, TheQwenTextModelDownloadsAsOneFileAndIsInUseOnceChosen) {
  PinnedModelSet qwen{qwenID, QStringLiteral("ggml-org/Qwen3-1.7B-GGUF"), revision, qwenID,
                      {{QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"), fileSize, server->sha256()}}, {}};
  // Replaces the three fixture sets before the manager is built, so this is the only formatting
  // set it knows.
  sets.formatting = {{C::qwen3_1_7b, qwen}};
  // Rebuilds the page from the manager on each call, so each check sees the state of that moment.
  // The row is returned as a copy, because the page ends with the call.
  const auto qwenRow = [&] {
    const ModelsPageContent page = ModelsPageRules::evaluate(ModelsPageModel::inputsOf(manager()));
    for (const auto& group : page.formatting.groups) {
      for (const auto& row : group.rows) {
        if (row.card.id == qwenID) return row;
      }
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so a default row is returned for the
    // caller to read.
    ADD_FAILURE() << "no Qwen3 1.7B row";
    return ModelRowContent{};
  };
  EXPECT_EQ(qwenRow().action, ModelRowAction::download);

  slowDown();
  // The same call does what the row's state asks for: it downloads a missing model and selects an
  // installed one. It returns true for both, and false for a card that is not a formatting model.
  EXPECT_TRUE(manager().chooseFormattingCard(qwenID)) << "the Download of a missing model";
  ASSERT_EQ(manager().downloadingEnhancement(), C::qwen3_1_7b);
  EXPECT_EQ(qwenRow().action, ModelRowAction::cancel);
  EXPECT_TRUE(qwenRow().downloading);
  manager().cancelCardDownload(qwenID);
  EXPECT_EQ(manager().downloadingEnhancement(), std::nullopt);
  EXPECT_EQ(qwenRow().action, ModelRowAction::download);

  server->setFaults({});
  // The cancelled run is not waited for, so its late end must not disturb this new download of the
  // same model.
  manager().downloadCard(qwenID);
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  // An exact list with hidden files included: nothing partial from the cancelled run may remain
  // beside the model.
  EXPECT_EQ(filesOf(qwen), QStringList{QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf")});
  EXPECT_TRUE(manager().isFormattingInstalled(C::qwen3_1_7b));
  EXPECT_TRUE(manager().isFormattingInstalled(C::systemModel)) << "the system model is that model's formatter";
  EXPECT_EQ(qwenRow().action, ModelRowAction::use);
  // Installing does not select: the row offers its use, and the selection waits for the next call.
  EXPECT_FALSE(qwenRow().selected);

  EXPECT_TRUE(manager().chooseFormattingCard(qwenID)) << "the Use of an installed model";
  EXPECT_EQ(manager().selectedEnhancement(), C::qwen3_1_7b);
  EXPECT_EQ(qwenRow().action, ModelRowAction::active);
  EXPECT_TRUE(qwenRow().selected);
  EXPECT_FALSE(manager().chooseFormattingCard(EngineIdentifiers::cohereTranscribe)) << "an engine's card";
}

// A download refused by the hub ends with the reason on the page and nothing installed.
TEST_F(ModelSetDownloadsTest, AFailedQwenDownloadSaysWhyAndInstallsNothing) {
  // The pinned checksum is not the one of the served body, so the file arrives with the right size
  // and is then rejected.
  PinnedModelSet qwen{qwenID, QStringLiteral("ggml-org/Qwen3-1.7B-GGUF"), revision, qwenID,
                      {{QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"), fileSize, QString(64, u'0')}}, {}};
  sets.formatting = {{C::qwen3_1_7b, qwen}};
  manager().downloadCard(qwenID);
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("The downloaded model failed SHA-256 verification."));
  EXPECT_FALSE(manager().isFormattingInstalled(C::qwen3_1_7b));
  EXPECT_FALSE(manager().isFormattingInstalled(C::systemModel));
  // The rejected file is removed and not left under its own or a hidden name.
  EXPECT_TRUE(filesOf(qwen).isEmpty());
  // The card that failed says so itself, until it is tried again.
  const auto failure = manager().formattingDownloadFailure(C::qwen3_1_7b);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, EngineDownloadFailure::Kind::notVerified);
  manager().downloadCard(qwenID);
  // Checked without a wait, since the second try fails in the same way and would set the failure
  // again.
  EXPECT_FALSE(manager().formattingDownloadFailure(C::qwen3_1_7b)) << "a new try clears the old failure";
  // Lets the second run end before the manager and the server are taken down.
  ASSERT_TRUE(waitUntil([&] { return idle(); }, 20000));
}

}  // namespace
}  // namespace pellumar::app
