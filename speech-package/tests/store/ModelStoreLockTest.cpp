// Two stores of one process, and two processes, downloading one model folder at the same time:
// each waits for the other's folder lock, so neither ever sees the other's half-placed files.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <cstdio>

#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "store/SyntheticModel.h"

namespace pellumar::TidewrightAudio {
namespace {

using pellumar::testing::ServerFaults;
using pellumar::testing::waitForResult;
using testing::SyntheticModel;

constexpr int rounds = 30;
// Large enough, and served slowly enough, that two downloads of it overlap.
constexpr qint64 secondFileSize = 600'000;

ServerFaults slowly() {
  ServerFaults faults;
  faults.chunkDelayMs = 3;
  return faults;
}

// The same model over the parent's hub, root and transfer folder: root, transfer folder, hub
// address, hub certificate. Says "ready" once its store is made, then downloads once on "go".
int downloadWhenTold(const QStringList& arguments) {
  SyntheticModel model(secondFileSize);
  ModelStoreOptions options = model.options(arguments.value(2));
  options.root = arguments.value(0);
  options.temporaryFolder = arguments.value(1);
  options.transport.trustedAuthorities = QSslCertificate::fromData(arguments.value(3).toLatin1());
  auto store = ModelStore::create(options);
  if (!store) return 2;
  std::puts("ready");
  std::fflush(stdout);
  char go[8] = {};
  if (!std::fgets(go, sizeof go, stdin)) return 3;
  const auto folder = waitForResult((*store)->download(model.model, {}, std::stop_token()));
  if (!folder) {
    std::fprintf(stderr, "%s\n", qPrintable(description(folder.error())));
    return 1;
  }
  return (*store)->isDownloaded(model.model) ? 0 : 4;
}
PELLUMAR_TEST_CHILD(downloadWhenTold, downloadWhenTold);

TEST(ModelStoreLockTest, TwoStoresOfOneProcessDownloadingOneModelBothSucceed) {
  SyntheticModel fixture(secondFileSize);
  fixture.server->setFaults(slowly());
  auto first = fixture.store();
  auto second = fixture.store();
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(waitForResult(first->remove(fixture.model))) << "round " << round;
    auto one = first->download(fixture.model, {}, std::stop_token());
    auto other = second->download(fixture.model, {}, std::stop_token());
    const auto a = waitForResult(one);
    const auto b = waitForResult(other);
    ASSERT_TRUE(a) << "round " << round << ": " << qPrintable(description(a.error()));
    ASSERT_TRUE(b) << "round " << round << ": " << qPrintable(description(b.error()));
    ASSERT_TRUE(first->isDownloaded(fixture.model));
  }
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

TEST(ModelStoreLockTest, TwoProcessesDownloadingOneModelBothSucceed) {
  SyntheticModel fixture(secondFileSize);
  fixture.server->setFaults(slowly());
  auto store = fixture.store();
  const auto options = fixture.options();
  const QString certificate = QString::fromLatin1(fixture.server->authorities().front().toPem());
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(waitForResult(store->remove(fixture.model))) << "round " << round;
    QProcess child;
    pellumar::testing::startChild(child, QStringLiteral("downloadWhenTold"),
                                  {options.root, options.temporaryFolder, options.baseURL.toString(), certificate});
    ASSERT_TRUE(child.waitForStarted());
    while (!child.canReadLine()) ASSERT_TRUE(child.waitForReadyRead(30'000)) << "round " << round;
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready"));
    child.write("go\n");
    const auto mine = waitForResult(store->download(fixture.model, {}, std::stop_token()));
    // The wait for our own download may already have seen the child end.
    if (child.state() != QProcess::NotRunning) {
      ASSERT_TRUE(child.waitForFinished(60'000)) << "round " << round;
    }
    ASSERT_TRUE(mine) << "round " << round << ": " << qPrintable(description(mine.error()));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << "round " << round << ": " << child.readAllStandardError().toStdString();
    ASSERT_TRUE(store->isDownloaded(fixture.model));
  }
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
