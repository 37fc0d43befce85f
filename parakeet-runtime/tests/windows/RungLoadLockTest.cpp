// Two processes sharing a cache folder load their rungs one at a time: while one holds the
// folder's load lock, the other waits for it. The processes are this test program started again
// in a child role (so that neither inherits the parent's library threads).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "pellumar/parakeetruntime/windows/LoadLock.h"
#include "pellumar/parakeetruntime/windows/ParakeetWindowRungs.h"
#include "pellumar/testing/WaitFor.h"
#include "support/FailureText.h"
#include "support/Tiny110M.h"

namespace pellumar::parakeetruntime {
namespace runglocktest {

const char* const kRole = "PELLUMAR_RUNG_LOCK_ROLE";
const char* const kFolder = "PELLUMAR_RUNG_LOCK_FOLDER";
const char* const kCache = "PELLUMAR_RUNG_LOCK_CACHE";

// The child's part; disabled, so that only the load-lock test runs it, in processes of its own.
TEST(RungLoadLockChild, DISABLED_Role) {
  const QString role = qEnvironmentVariable(kRole);
  if (role.isEmpty()) GTEST_SKIP() << "run only as a child of the load-lock test";
  const QString cache = qEnvironmentVariable(kCache);
  if (role == "hold") {
    const LoadLock lock(cache);
    std::cout << (lock.held() ? "locked" : "unlocked") << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return;
  }
  ParakeetTdtCtc110M::Options options;
  options.directory = qEnvironmentVariable(kFolder);
  options.cacheDirectory = cache;
  auto runtime = ParakeetTdtCtc110M::create(options);
  ASSERT_TRUE(runtime) << testsupport::messageOf(runtime.error()).toStdString();
  auto rungs = ParakeetWindowRungs::forRuntime(*runtime.value(), options);
  ASSERT_TRUE(rungs) << testsupport::messageOf(rungs.error()).toStdString();
  std::cout << "loaded " << rungs.value()->loadedWindowSeconds().size() << std::endl;
}

class Child {
 public:
  Child(const QString& role, const QString& folder, const QString& cache) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kRole, role);
    environment.insert(kFolder, folder);
    environment.insert(kCache, cache);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_also_run_disabled_tests", "--gtest_filter=RungLoadLockChild.DISABLED_Role"});
  }
  ~Child() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(-1);
    }
  }
  bool started() { return process_.waitForStarted(-1); }
  qint64 pid() const { return process_.processId(); }
  bool running() const { return process_.state() == QProcess::Running; }
  // Waits for a line of the child's output that begins with `prefix`.
  bool saw(const QString& prefix) {
    for (;;) {
      while (process_.canReadLine()) {
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        seen_ << line;
        if (line.startsWith(prefix)) return true;
      }
      if (!process_.waitForReadyRead(-1)) return false;
    }
  }
  void say(const QByteArray& line) {
    process_.write(line);
    process_.waitForBytesWritten(-1);
  }
  bool succeeded() { return process_.waitForFinished(-1) && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0; }
  QString output() const { return seen_.join('\n'); }

 private:
  QProcess process_;
  QStringList seen_;
};

// Whether the kernel lists a process waiting for a file lock ("->" marks a blocked request).
bool waitsForALock(qint64 pid) {
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 5 && fields[1] == "->" && fields[2] == "FLOCK" && fields[5].toLongLong() == pid) return true;
  }
  return false;
}

TEST(RungLoadLock, ASecondProcessLoadingTheSameFolderWaitsForTheFirst) {
  QTemporaryDir dir;
  const QString cache = dir.filePath("cache");
  Child holder("hold", testsupport::tiny110MFolder(), cache);
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(holder.saw("locked")) << holder.output().toStdString();
  ASSERT_FALSE(holder.output().contains("unlocked"));

  Child loader("load", testsupport::tiny110MFolder(), cache);
  ASSERT_TRUE(loader.started());
  ASSERT_TRUE(testing::waitUntil([&] { return waitsForALock(loader.pid()) || !loader.running(); }, 60000));
  EXPECT_TRUE(loader.running()) << "the loader did not wait for the lock";

  holder.say("go\n");
  EXPECT_TRUE(holder.succeeded());
  ASSERT_TRUE(loader.saw("loaded")) << loader.output().toStdString();
  EXPECT_TRUE(loader.output().contains("loaded 2"));
  EXPECT_TRUE(loader.succeeded());
}

}  // namespace runglocktest
}  // namespace pellumar::parakeetruntime
