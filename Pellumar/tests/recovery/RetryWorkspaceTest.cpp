/*
 * Checks the folder in which a history retry keeps its decoded audio: its permissions, where it is
 * made, its removal with its owner, and the sweep of leftovers. Each case skips unless private
 * folders were set up before the threads started. The sweep case needs a real process death, so a
 * child process runs a retry on an engine that never answers and passes the audio path back over
 * standard output. The parent sweeps once while the child lives and once after killing it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <csignal>
#include <gtest/gtest.h>

#include "pellumar/testing/fixtures/FileMode.h"
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "flow/recovery/RetryWorkspace.h"
#include "recovery/support/RecoveryRig.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::app::testing {
namespace {

using pellumar::testing::permissionBitsOf;

// Starts a retry whose decode never finishes, prints the retry's audio file and waits to be killed.
int retryUntilKilled(const QStringList&) {
  RecoveryRig rig;
  auto engine = std::make_shared<platform::FakeSpeechEngine>(platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base")));
  // Must come before the retry starts, or the decode could finish and take its workspace along.
  engine->holdTranscriptions();
  rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{engine},
                                                          QStringList{QStringLiteral("whisper-base")});
  const QUuid id = rig.failedRecord(rig.clock.now().addSecs(-60));
  std::optional<Status<HistoryRetryError>> answer;
  rig.retry->retryHistoryRecord(*rig.record(id), [&](Status<HistoryRetryError> status) { answer = status; });
  // A failure here exits without printing a path, which ends the parent's wait and fails its check
  // for an empty path.
  if (!pellumar::testing::waitUntil([&] { return engine->heldTranscriptions() > 0; }, 10'000) || !answer || !*answer) return 2;
  // The flush of std::endl matters: this process never exits by itself, so a buffered line would
  // never reach the parent.
  std::cout << engine->transcribeCalls().front().audioURL.toLocalFile().toStdString() << std::endl;
  // pause() returns after a handled signal, hence the loop.
  for (;;) ::pause();
}
PELLUMAR_TEST_CHILD(retryUntilKilled, retryUntilKilled);

PELLUMAR_RETRY_FOLDERS_ARE_PRIVATE("RetryWorkspaceTest.*");
PELLUMAR_CASE_STARTS_WITHOUT("RetryWorkspaceTest.WithoutARuntimeFolderTheTemporaryFolderIsUsed", "XDG_RUNTIME_DIR");

TEST(RetryWorkspaceTest, AFolderIsFreshAndPrivateAndGoesWithItsWorkspace) {
  PrivateTemporaryFolders folders;
  if (!folders.given()) GTEST_SKIP() << "needs its own retry folders, set before its threads start: run it alone, as CTest does";
  const QUuid id = QUuid::createUuid();
  QString folder;
  {
    // Both use the same id, so the id alone cannot decide the folder's name.
    auto first = RetryWorkspace::create(id);
    auto second = RetryWorkspace::create(id);
    ASSERT_TRUE(first && second);
    folder = (*first)->folderPath();
    EXPECT_NE(folder, (*second)->folderPath()) << "never an existing folder";
    EXPECT_EQ(QFileInfo(folder).path(), folders.runtimeDir());
    EXPECT_EQ(permissionBitsOf(folder), 0700u);
    ASSERT_TRUE((*first)->writeAudio(QByteArray("RIFF....WAVE")));
    EXPECT_EQ(permissionBitsOf((*first)->audioPath()), 0600u);
    EXPECT_FALSE((*first)->writeAudio(QByteArray("again"))) << "the file is created exclusively";
  }
  EXPECT_FALSE(QFileInfo::exists(folder));
  // Covers the second workspace too, whose path was not kept.
  EXPECT_TRUE(folders.retryFolders().isEmpty());
}

TEST(RetryWorkspaceTest, WithoutARuntimeFolderTheTemporaryFolderIsUsed) {
  PrivateTemporaryFolders folders;
  if (!folders.given()) GTEST_SKIP() << "needs its own retry folders, set before its threads start: run it alone, as CTest does";
  // With the variable set, the comparison below would say nothing about the fallback.
  ASSERT_FALSE(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) << "the case starts without one";
  auto workspace = RetryWorkspace::create(QUuid::createUuid());
  ASSERT_TRUE(workspace);
  EXPECT_EQ(QFileInfo((*workspace)->folderPath()).path(), folders.temporaryDir());
}

// A retry killed mid-decode leaves its unsealed audio behind; the sweep at the next launch takes
// it, and leaves alone what is not a retry folder of ours.
TEST(RetryWorkspaceTest, TheLaunchSweepRemovesWhatAKilledRetryLeft) {
  PrivateTemporaryFolders folders;
  if (!folders.given()) GTEST_SKIP() << "needs its own retry folders, set before its threads start: run it alone, as CTest does";
  // Two things the sweep must spare: a folder that shares only the "pellumar-" beginning, and a
  // link whose name fits a retry folder but which leads to that folder.
  const QString unrelated = folders.runtimeDir() + QStringLiteral("/pellumar-notes");
  ASSERT_TRUE(QDir().mkpath(unrelated));
  const QString link = folders.runtimeDir() + QStringLiteral("/pellumar-retry-link");
  ASSERT_EQ(::symlink(QFile::encodeName(unrelated).constData(), QFile::encodeName(link).constData()), 0);

  QProcess child;
  // Carries the private folders over, so the child's retry folder lands where the sweeps here
  // look.
  child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  pellumar::testing::startChild(child, QStringLiteral("retryUntilKilled"));
  ASSERT_TRUE(child.waitForStarted());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 30'000));
  const QString audio = QString::fromLocal8Bit(child.readLine()).trimmed();
  ASSERT_FALSE(audio.isEmpty()) << child.readAllStandardError().toStdString();
  EXPECT_EQ(permissionBitsOf(QFileInfo(audio).path()), 0700u);
  EXPECT_EQ(permissionBitsOf(audio), 0600u);
  // Another launch while the retry still decodes: its folder is in use, not left over.
  EXPECT_EQ(RetryWorkspace::sweepLeftovers(), 0);
  EXPECT_TRUE(QFile::exists(audio)) << "a sweep took a live retry's audio";

  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  // SIGKILL lets no destructor run. The child must be gone before the next sweep, or its folder
  // would still count as in use.
  ASSERT_TRUE(child.waitForFinished(10'000));
  ASSERT_TRUE(QFile::exists(audio)) << "the kill left the audio behind";

  // Exactly 1: the link and the notes folder are not counted.
  EXPECT_EQ(RetryWorkspace::sweepLeftovers(), 1);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(audio).path()));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo(unrelated).isDir());
}

}  // namespace
}  // namespace pellumar::app::testing
