/*
 * Checks that removeAll deletes the registered files together, that forgetting a path spares its
 * file, and that a path registered after the sweep is deleted at once. The first two tests use
 * real files in a folder that goes away with the fixture. The last passes in a callback that only
 * records paths, so that order and number can be compared without a disk.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <thread>
#include <vector>

#include "pellumar/core/settings/TemporaryFileReaper.h"

namespace pellumar {
namespace {

// Real files in a temporary folder.
class Reaper : public ::testing::Test {
 protected:
  QString makeFile(const QString& name) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("part");
    return path;
  }
  QTemporaryDir folder;
};

TEST_F(Reaper, DeletesEveryRegisteredFileTogetherAndSurvivesMissingOnes) {
  TemporaryFileReaper reaper;
  const QString a = makeFile("a.part");
  const QString b = makeFile("b.part");
  const QString c = makeFile("c.part");
  reaper.retain(a);
  reaper.retain(b);
  reaper.retain(c);
  // b goes before the sweep, so removeAll meets a missing file between two present ones and must
  // still reach c.
  ASSERT_TRUE(QFile::remove(b));
  EXPECT_TRUE(QFile::exists(a));
  reaper.removeAll();
  EXPECT_FALSE(QFile::exists(a));
  EXPECT_FALSE(QFile::exists(c));
}

TEST_F(Reaper, ForgottenFilesSurviveAndLateFilesGoAtOnce) {
  TemporaryFileReaper reaper;
  const QString kept = makeFile("kept.wav");
  const QString other = makeFile("other.wav");
  reaper.retain(kept);
  reaper.retain(other);
  reaper.retain(kept);
  reaper.forget(kept);  // both registrations go
  reaper.forget(folder.filePath("never-registered"));
  reaper.removeAll();
  EXPECT_TRUE(QFile::exists(kept));
  EXPECT_FALSE(QFile::exists(other));

  const QString late = makeFile("late.wav");
  reaper.retain(late);
  EXPECT_FALSE(QFile::exists(late));
  reaper.retain(folder.filePath("already-gone"));  // a failed deletion is silent
  reaper.removeAll();
  EXPECT_TRUE(QFile::exists(kept));
}

TEST(TemporaryFileReaper, DeletesInRegistrationOrderOnceFromManyThreads) {
  std::mutex mutex;
  std::vector<QString> deleted;
  TemporaryFileReaper reaper([&](const QString& path) {
    std::lock_guard guard(mutex);
    deleted.push_back(path);
    return true;
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&reaper, t] {
      for (int i = 0; i < 100; ++i) reaper.retain(QString("t%1-%2").arg(t).arg(i));
    });
  }
  for (auto& thread : threads) thread.join();
  reaper.removeAll();
  // A second sweep must not pass a path to the callback again, so the total stays 4 × 100 = 400.
  reaper.removeAll();
  ASSERT_EQ(deleted.size(), 400u);
  // Starting at -1 lets index 0 pass the strict comparison below. "t2-37" is read as thread 2,
  // index 37, which relies on a thread number of one digit.
  std::vector<int> lastIndex(4, -1);
  for (const QString& path : deleted) {
    const int t = path.mid(1, 1).toInt();
    const int i = path.mid(3).toInt();
    EXPECT_GT(i, lastIndex[t]) << "each thread's files go in the order they were registered";
    lastIndex[t] = i;
  }
}

}  // namespace
}  // namespace pellumar
