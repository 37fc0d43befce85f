// The word-check model's download and removal through the Voice profile model, from a loopback
// HTTPS hub into a models folder of the test's own, with the word check service that loads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

constexpr int waitMs = 30'000;

class VoiceProfileWordCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QByteArray content(512 * 1024, '\0');
    for (qsizetype i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) % 251);
    server = std::make_unique<pellumar::testing::LoopbackHttpsServer>(content);
    ASSERT_TRUE(server->isListening());
    model = WordCheckModel::verifiedModel();
    model.sourceRepository = server->url(QStringLiteral("/pellumar-tests/word-check")).toString();
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.sha256 = server->sha256();
    model.fileSizeBytes = server->fileSize();
    locations = std::make_shared<platform::FakeFileLocations>(root.filePath(QStringLiteral("Application Support")));
    modelPath = QDir(*VerifiedModelCatalog::modelsDirectory(*locations)).filePath(model.filename);

    WordCheckService::Dependencies checks;
    checks.defaults = defaults;
    checks.locations = locations;
    checks.model = model;
    checks.loadChecker = [this](const QString&) -> Expected<std::unique_ptr<WordChecker>, QString> {
      ++loads;
      return unexpected(QStringLiteral("no runner in this test"));
    };
    service = std::make_unique<WordCheckService>(std::move(checks));
  }

  std::unique_ptr<VoiceProfileViewModel> makeModel() {
    VoiceProfileViewModel::Services services;
    services.defaults = defaults;
    services.history = &store;
    services.wordCheck = service.get();
    ModelDownloadTransport transport;
    transport.trustedAuthorities = server->authorities();
    transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
    services.downloader = VerifiedModelDownloader(transport);
    services.locations = locations;
    services.wordCheckModel = model;
    auto made = std::make_unique<VoiceProfileViewModel>(std::move(services));
    made->onWordCheckDownloadEnded = [this] { ++downloadsEnded; };
    return made;
  }

  void slow() {
    pellumar::testing::ServerFaults faults;
    faults.chunkDelayMs = 400;
    server->setFaults(faults);
  }

  QTemporaryDir root;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  testing::TemporaryHistoryAccess store;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> server;
  VerifiedModel model;
  std::shared_ptr<platform::FakeFileLocations> locations;
  QString modelPath;
  std::unique_ptr<WordCheckService> service;
  int loads = 0;
  int downloadsEnded = 0;
};

TEST_F(VoiceProfileWordCheckTest, TwoQuickPressesStartOneDownloadThatInstallsTheModel) {
  auto profile = makeModel();
  ASSERT_FALSE(profile->wordCheckInstalled());
  profile->downloadWordCheck();
  EXPECT_EQ(profile->wordCheckDownload(), 0.0) << "the bar starts before any data arrives";
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
  EXPECT_EQ(downloadsEnded, 1);
  EXPECT_EQ(server->requestCount(), 1);
  EXPECT_TRUE(profile->wordCheckInstalled());
  EXPECT_EQ(profile->wordCheckDownload(), std::nullopt);
  EXPECT_EQ(profile->wordCheckErrorMessage(), std::nullopt);
  EXPECT_TRUE(profile->checksWordsByEar());
  EXPECT_TRUE(LocalLearningPreferences(*defaults).checksWordsByEar());
}

// The user's "off" stands: a finished download does not turn by-ear checking back on.
TEST_F(VoiceProfileWordCheckTest, ADownloadLeavesByEarCheckingOffWhenTheUserTurnedItOff) {
  auto profile = makeModel();
  profile->setChecksWordsByEar(false);
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
  EXPECT_TRUE(profile->wordCheckInstalled());
  EXPECT_FALSE(profile->checksWordsByEar());
  EXPECT_FALSE(LocalLearningPreferences(*defaults).checksWordsByEar());
}

TEST_F(VoiceProfileWordCheckTest, ACancelledDownloadShowsNoErrorAndLeavesNothingInstalled) {
  slow();
  auto profile = makeModel();
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return profile->wordCheckDownload().value_or(0) > 0; }, waitMs));
  profile->cancelWordCheckDownload();
  profile->downloadWordCheck();
  EXPECT_TRUE(profile->isDownloadingWordCheck()) << "a new download waits for the cancelled one to wind down";
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
  EXPECT_EQ(profile->wordCheckErrorMessage(), std::nullopt);
  EXPECT_EQ(profile->wordCheckDownload(), std::nullopt);
  EXPECT_FALSE(profile->wordCheckInstalled());
  EXPECT_FALSE(QFile::exists(modelPath));
  EXPECT_EQ(server->requestCount(), 1) << "the second press started nothing";
}

TEST_F(VoiceProfileWordCheckTest, AFileFailingItsDigestShowsTheDownloadersText) {
  pellumar::testing::ServerFaults faults;
  faults.flippedByteOffset = 1000;
  server->setFaults(faults);
  auto profile = makeModel();
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
  EXPECT_EQ(profile->wordCheckErrorMessage(), QStringLiteral("The downloaded model failed SHA-256 verification."));
  EXPECT_FALSE(profile->wordCheckInstalled());
  EXPECT_FALSE(QFile::exists(modelPath));
}

TEST_F(VoiceProfileWordCheckTest, RemovalReleasesTheModelDeletesAnyFileOfItsNameAndKeepsTheSwitch) {
  LocalLearningPreferences(*defaults).setRepairsSoundAlikes(true);
  auto profile = makeModel();
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
  ASSERT_TRUE(profile->wordCheckInstalled());
  std::optional<bool> removed;
  profile->removeWordCheck([&](bool done) { removed = done; });
  ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }, waitMs));
  EXPECT_TRUE(*removed);
  EXPECT_FALSE(QFile::exists(modelPath));
  EXPECT_FALSE(profile->wordCheckInstalled());
  EXPECT_FALSE(pellumar::testing::waitForResult(service->hasChecker()));
  EXPECT_TRUE(LocalLearningPreferences(*defaults).checksWordsByEar()) << "the switch is left as it was";

  // A file of the model's name but another size is not installed, and is removed all the same.
  QFile stray(modelPath);
  ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
  stray.write("not the model");
  stray.close();
  removed.reset();
  profile->removeWordCheck([&](bool done) { removed = done; });
  ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }, waitMs));
  EXPECT_FALSE(QFile::exists(modelPath));
}

TEST_F(VoiceProfileWordCheckTest, RemovingWhileADownloadRunsDoesNothing) {
  slow();
  auto profile = makeModel();
  profile->downloadWordCheck();
  std::optional<bool> removed;
  profile->removeWordCheck([&](bool done) { removed = done; });
  EXPECT_EQ(removed, false);
  profile->cancelWordCheckDownload();
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded > 0; }, waitMs));
}

}  // namespace
}  // namespace pellumar::app
