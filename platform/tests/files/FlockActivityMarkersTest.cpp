#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::platform {
namespace {

// DictationActivity over the real locks, in this process and in others.
std::shared_ptr<ActivityMarkers> flockMarkers() { return std::make_shared<FlockActivityMarkers>(); }

// A second process: takes its marker in the folder it is given, says so, and keeps it until told
// to let go (or until it is killed).
PELLUMAR_TEST_CHILD(holdFlockDictationMarker, [](const QStringList& arguments) {
  DictationActivity activity(arguments.value(0), flockMarkers());
  activity.publish(true);
  std::printf("%s\n", activity.isActive() ? "held" : "not held");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  activity.publish(false);
  return 0;
});

// A third process that only asks.
PELLUMAR_TEST_CHILD(probeFlockDictationMarker, [](const QStringList& arguments) {
  return DictationActivity(arguments.value(0), flockMarkers()).isActive() ? 1 : 0;
});

QString markerPath(const QString& folder, qint64 pid = ::getpid()) {
  return QDir(folder).filePath(QStringLiteral("dictation-%1.lock").arg(pid));
}

// How many descriptors of this process have the file open.
int openDescriptors(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  int count = 0;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    if (!target.isEmpty() && QFileInfo(fds.filePath(fd)).symLinkTarget() == target) ++count;
  }
  return count;
}

int probeInAnotherProcess(const QString& folder) {
  QProcess probe;
  testing::startChild(probe, QStringLiteral("probeFlockDictationMarker"), {folder});
  EXPECT_TRUE(probe.waitForFinished(10000));
  return probe.exitCode();
}

class FlockActivityMarkersTest : public ::testing::Test {
 protected:
  QTemporaryDir root;
  QString folder() const { return root.filePath(QStringLiteral("support/Runtime")); }
};

TEST_F(FlockActivityMarkersTest, PublishTakesOneMarkerAndReleaseKeepsTheFile) {
  DictationActivity activity(folder(), flockMarkers());
  EXPECT_FALSE(activity.isActive());  // no folder yet
  EXPECT_FALSE(QFileInfo::exists(folder()));

  activity.publish(true);
  activity.publish(true);
  const QString marker = markerPath(folder());
  ASSERT_TRUE(QFileInfo::exists(marker));
  EXPECT_EQ(openDescriptors(marker), 1);
  EXPECT_TRUE(activity.isActive());  // this process's own marker counts too
  EXPECT_EQ(openDescriptors(marker), 1);  // the probe closed what it opened

  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(root.filePath(QStringLiteral("support"))).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(marker).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);

  activity.publish(false);
  activity.publish(false);
  EXPECT_EQ(openDescriptors(marker), 0);
  EXPECT_TRUE(QFileInfo::exists(marker));
  EXPECT_FALSE(activity.isActive());

  // Taken again after a release.
  activity.publish(true);
  EXPECT_TRUE(activity.isActive());
}

TEST_F(FlockActivityMarkersTest, AnExistingFolderKeepsItsPermissions) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0750), 0);
  DictationActivity activity(folder(), flockMarkers());
  activity.publish(true);
  EXPECT_TRUE(activity.isActive());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

TEST_F(FlockActivityMarkersTest, MarkerHeldByAnotherProcessIsSeenUntilItEnds) {
  QProcess holder;
  testing::startChild(holder, QStringLiteral("holdFlockDictationMarker"), {folder()});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));

  DictationActivity here(folder(), flockMarkers());
  EXPECT_TRUE(here.isActive());
  EXPECT_EQ(probeInAnotherProcess(folder()), 1);
  EXPECT_TRUE(QFileInfo::exists(markerPath(folder(), holder.processId())));

  // Both dictate, each on its own file; the folder stays active until both let go.
  here.publish(true);
  holder.write("release\n");
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_EQ(probeInAnotherProcess(folder()), 1);
  here.publish(false);
  EXPECT_EQ(probeInAnotherProcess(folder()), 0);
  EXPECT_FALSE(here.isActive());
}

TEST_F(FlockActivityMarkersTest, ProcessThatDiesWithoutReleasingNoLongerCounts) {
  QProcess holder;
  testing::startChild(holder, QStringLiteral("holdFlockDictationMarker"), {folder()});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
  DictationActivity here(folder(), flockMarkers());
  EXPECT_TRUE(here.isActive());
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_FALSE(here.isActive());
}

// What a run leaves behind: its quit removes its own file, the next launch those of runs that
// ended without removing theirs. The lock decides, never the process identifier in the name.
TEST_F(FlockActivityMarkersTest, TheQuitRemovesItsOwnMarkerAndTheLaunchThoseNobodyHolds) {
  QProcess killed;
  testing::startChild(killed, QStringLiteral("holdFlockDictationMarker"), {folder()});
  ASSERT_TRUE(killed.waitForReadyRead(10000));
  ASSERT_EQ(killed.readLine().trimmed(), QByteArray("held"));
  const QString killedMarker = markerPath(folder(), killed.processId());
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished(10000));

  QProcess living;
  testing::startChild(living, QStringLiteral("holdFlockDictationMarker"), {folder()});
  ASSERT_TRUE(living.waitForReadyRead(10000));
  ASSERT_EQ(living.readLine().trimmed(), QByteArray("held"));
  const QString livingMarker = markerPath(folder(), living.processId());

  // The process identifier in a name says nothing: a marker named after process 1 that this test
  // holds is held.
  const QString inherited = markerPath(folder(), 1);
  const int inheritedFd = ::open(QFile::encodeName(inherited).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(inheritedFd, 0);
  ASSERT_EQ(::flock(inheritedFd, LOCK_EX | LOCK_NB), 0);
  // Files that are not markers, and a link named like one whose target nobody holds, stay.
  const QString stray = QDir(folder()).filePath(QStringLiteral("other-1.lock"));
  ASSERT_TRUE(QFile(stray).open(QIODevice::WriteOnly));
  const QString target = root.filePath(QStringLiteral("elsewhere.lock"));
  ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
  const QString link = markerPath(folder(), 2);
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

  DictationActivity here(folder(), flockMarkers());
  here.publish(true);
  EXPECT_EQ(here.removeMarkersOfEndedProcesses(), 1);
  EXPECT_FALSE(QFileInfo::exists(killedMarker));
  for (const QString& kept : {livingMarker, inherited, stray, link, target, markerPath(folder())}) {
    EXPECT_TRUE(QFileInfo(kept).isSymLink() || QFileInfo::exists(kept)) << qPrintable(kept);
  }
  ::close(inheritedFd);

  here.removeOwnMarker();
  EXPECT_FALSE(QFileInfo::exists(markerPath(folder())));
  EXPECT_EQ(openDescriptors(markerPath(folder())), 0);
  EXPECT_EQ(probeInAnotherProcess(folder()), 1) << "the living process's marker is still held";
  living.write("release\n");
  ASSERT_TRUE(living.waitForFinished(10000));
  EXPECT_EQ(probeInAnotherProcess(folder()), 0);

  // Released, a marker goes at the next launch; one removed while nothing held it is taken anew.
  EXPECT_EQ(here.removeMarkersOfEndedProcesses(), 2);
  EXPECT_FALSE(QFileInfo::exists(livingMarker));
  EXPECT_FALSE(QFileInfo::exists(inherited));
  here.publish(true);
  EXPECT_TRUE(here.isActive());
  EXPECT_EQ(probeInAnotherProcess(folder()), 1);
}

// A launch sweeping while this process takes its marker: the marker taken is always the file its
// name leads to, so other processes see it.
TEST_F(FlockActivityMarkersTest, AMarkerTakenWhileALaunchSweepsIsTheFileItsNameLeadsTo) {
  DictationActivity here(folder(), flockMarkers());
  DictationActivity sweeper(folder(), flockMarkers());
  here.publish(true);
  here.publish(false);
  std::atomic<bool> done{false};
  std::thread sweeping([&] {
    while (!done) sweeper.removeMarkersOfEndedProcesses();
  });
  int unseen = 0;
  for (int round = 0; round < 2000; ++round) {
    here.publish(true);
    if (!here.isActive()) ++unseen;
    here.publish(false);
  }
  done = true;
  sweeping.join();
  EXPECT_EQ(unseen, 0);
}

TEST_F(FlockActivityMarkersTest, SymbolicLinksAreNotFollowed) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  const QString target = root.filePath(QStringLiteral("elsewhere.lock"));
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A link where this process's marker belongs: taking the marker must not lock the target.
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(markerPath(folder())).constData()), 0);
  DictationActivity activity(folder(), flockMarkers());
  activity.publish(true);
  EXPECT_EQ(openDescriptors(target), 0);
  const int other = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // nobody else holds it

  // A link named like a marker whose target is locked: the probe must not look through it.
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(markerPath(folder(), 1)).constData()), 0);
  EXPECT_FALSE(activity.isActive());
  EXPECT_EQ(probeInAnotherProcess(folder()), 0);
  ::close(other);
}

TEST_F(FlockActivityMarkersTest, OnlyMarkerNamesAreProbed) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  // Files that are locked but not named like markers say nothing.
  const QString names[] = {QStringLiteral("other-1.lock"), QStringLiteral("dictation-1.lck"), QStringLiteral("dictation-2")};
  std::vector<int> held;
  for (const QString& name : names) {
    const int fd = ::open(QFile::encodeName(QDir(folder()).filePath(name)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    held.push_back(fd);
  }
  // Nor does a FIFO named like a marker hold the probe up.
  ASSERT_EQ(::mkfifo(QFile::encodeName(markerPath(folder(), 2)).constData(), 0600), 0);
  DictationActivity activity(folder(), flockMarkers());
  EXPECT_FALSE(activity.isActive());
  for (int fd : held) ::close(fd);
}

}  // namespace
}  // namespace pellumar::platform
