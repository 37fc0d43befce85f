// The word-check model's download and removal through the Voice profile model, from a loopback
// HTTPS hub into a models folder of the test's own, with the word check service that loads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "dictation/support/DictationTestDoubles.h"
#include "voiceprofile/VoiceProfileFixtures.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/wordcheck/WordCheckModel.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

// The pieces of a transfer land in the temporary folder: this process's own, so what is there is this test's.
PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER();

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

constexpr int waitMs = 30'000;

class VoiceProfileWordCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server->isListening()); }

  std::unique_ptr<VoiceProfileViewModel> makeModel() {
    auto made = std::make_unique<VoiceProfileViewModel>(rig.services(store));
    QObject::connect(made.get(), &VoiceProfileViewModel::wordCheckDownloadEnded, [this] { ++downloadsEnded; });
    return made;
  }

  void slow() { rig.slow(); }

  testing::WordCheckRig rig;
  std::shared_ptr<InMemorySettingsStore>& defaults = rig.defaults;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer>& server = rig.server;
  const QString& modelPath = rig.modelPath;
  std::unique_ptr<WordCheckService>& service = rig.service;
  testing::TemporaryHistoryAccess store;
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

// The model goes (its window closed, the application quitting) while the file downloads: the
// download stops and is over, its pieces removed, by the time the model is gone, so no thread of it
// outlives its owner.
TEST_F(VoiceProfileWordCheckTest, AModelThatGoesMidDownloadEndsTheDownloadFirst) {
  const QString temporary = pellumar::testing::ProcessTemporaryFolder::path();
  ASSERT_FALSE(temporary.isEmpty());
  ASSERT_EQ(QDir::tempPath(), temporary);
  const auto pieces = [&] { return QDir(temporary).entryList({QStringLiteral("Pellumar-*")}, QDir::Files | QDir::Hidden); };
  slow();
  auto profile = makeModel();
  profile->downloadWordCheck();
  ASSERT_TRUE(waitUntil([&] { return profile->wordCheckDownload().value_or(0) > 0; }, waitMs));
  EXPECT_FALSE(pieces().isEmpty()) << "the transfer writes its piece here";
  profile.reset();
  EXPECT_EQ(pieces(), QStringList()) << "the download was still running";
  EXPECT_FALSE(QFile::exists(modelPath));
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

// A model folder in our own data that serves in place of the file is the model the row shows as
// installed: Remove takes it away too, or the row would still say installed.
TEST_F(VoiceProfileWordCheckTest, RemovalTakesAwayAModelFolderThatServesInPlaceOfTheFile) {
  rig.folderLoads = true;
  ASSERT_TRUE(QDir().mkpath(rig.modelFolder));
  QFile config(rig.modelFolder + QStringLiteral("/config.json"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("{}");
  config.close();
  auto profile = makeModel();
  ASSERT_TRUE(waitUntil([&] { return profile->wordCheckInstalled(); }, waitMs));
  std::optional<bool> removed;
  profile->removeWordCheck([&](bool done) { removed = done; });
  ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }, waitMs));
  EXPECT_TRUE(*removed);
  EXPECT_FALSE(QFileInfo::exists(rig.modelFolder));
  EXPECT_FALSE(profile->wordCheckInstalled());
}

// The model folder is a link to a folder of the user's: Remove takes the link away and never
// follows it, so the user's files stay where they were, and the status line says what was done.
TEST_F(VoiceProfileWordCheckTest, RemovalOfALinkedModelFolderRemovesTheLinkAndKeepsTheUsersFiles) {
  QTemporaryDir users;
  ASSERT_TRUE(users.isValid());
  const QString own = users.filePath(QStringLiteral("my-converted-model"));
  ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/notes")));
  for (const QString& name : {QStringLiteral("config.json"), QStringLiteral("notes/thesis.txt")}) {
    QFile file(own + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own");
  }
  ASSERT_TRUE(QDir().mkpath(QFileInfo(rig.modelFolder).absolutePath()));
  ASSERT_TRUE(QFile::link(own, rig.modelFolder));
  auto profile = makeModel();
  std::optional<bool> removed;
  profile->removeWordCheck([&](bool done) { removed = done; });
  ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }, waitMs));
  EXPECT_TRUE(*removed);
  EXPECT_FALSE(QFileInfo(rig.modelFolder).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(rig.modelFolder));
  EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/config.json")));
  EXPECT_TRUE(QFileInfo::exists(own + QStringLiteral("/notes/thesis.txt")));
  EXPECT_EQ(profile->wordCheckErrorMessage(), std::nullopt);
  EXPECT_EQ(profile->statusMessage().value_or(QString()),
            QStringLiteral("Removed the link to the word check's model. The folder it pointed to, %1, was kept.").arg(own));
}

// A folder that holds a configuration but does not load is no model: the row does not offer
// Remove and a switch for a check that would silently do nothing.
TEST_F(VoiceProfileWordCheckTest, AModelFolderThatDoesNotLoadIsNotInstalled) {
  ASSERT_TRUE(QDir().mkpath(rig.modelFolder));
  QFile config(rig.modelFolder + QStringLiteral("/config.json"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("{}");
  config.close();
  auto profile = makeModel();
  ASSERT_TRUE(waitUntil([&] { return rig.loads > 0; }, waitMs));
  EXPECT_FALSE(pellumar::testing::waitForResult(service->modelInstalled()));
  EXPECT_FALSE(profile->wordCheckInstalled());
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
