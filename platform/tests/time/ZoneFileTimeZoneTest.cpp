#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

#include "pellumar/platform/time/SystemTimeZone.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::platform {
namespace {

// TZ is read when the watch is made, and setting it while the process's threads run is not safe:
// each TZ is given to a process of its own as it starts.
PELLUMAR_TEST_CHILD(printCurrentZone, [](const QStringList&) {
  std::printf("%s\n", makeSystemTimeZone()->current().id().constData());
  std::fflush(stdout);
  return 0;
});

// The zone a fresh process whose TZ is `tz` tells, or "failed" with its exit.
QByteArray zoneWithTZ(const QByteArray& tz) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TZ"), QString::fromLocal8Bit(tz));
  QProcess child;
  child.setProcessEnvironment(environment);
  pellumar::testing::startChild(child, QStringLiteral("printCurrentZone"));
  if (!child.waitForFinished(60'000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return "failed: " + QByteArray::number(child.exitCode());
  return child.readAllStandardOutput().trimmed();
}

TEST(ZoneFileTimeZoneTest, TheZoneTZNamesWinsOverTheSystemsAndANameLeavingTheZoneFolderNamesNone) {
  struct Case {
    const char* tz;
    QByteArray zone;
  } cases[] = {{":Europe/Paris", "Europe/Paris"},
               {"Asia/Tokyo", "Asia/Tokyo"},
               {"/usr/share/zoneinfo/America/New_York", "America/New_York"},
               // As the C library reads a TZ that names no zone.
               {"../../../etc/passwd", "UTC"}};
  for (const Case& c : cases) EXPECT_EQ(zoneWithTZ(c.tz), c.zone) << c.tz;
}

PELLUMAR_CASE_STARTS_WITH_PATH("ZoneFileTimeZoneTest.ReplacingTheZoneFileTZNamesIsAChange", "TZ", "localtime");

TEST(ZoneFileTimeZoneTest, ReplacingTheZoneFileTZNamesIsAChange) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  const QString zoneFile = pellumar::testing::ProcessTemporaryFolder::path() + QStringLiteral("/localtime");
  ASSERT_EQ(qEnvironmentVariable("TZ"), zoneFile);
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Europe/Paris"), zoneFile));
  auto zone = makeSystemTimeZone();
  int changes = 0;
  zone->onChange([&] { ++changes; });

  // As tools replace it: a new file renamed over the old one.
  const QString replacement = zoneFile + QStringLiteral(".new");
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), replacement));
  ASSERT_EQ(::rename(replacement.toLocal8Bit().constData(), zoneFile.toLocal8Bit().constData()), 0);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return changes >= 1; }, 30'000));
}

}  // namespace
}  // namespace pellumar::platform
