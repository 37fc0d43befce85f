#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "pellumar/platform/time/SystemTimeZone.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::platform {
namespace {

// TZ is read when the watch is made; the process's own is put back afterwards.
class ZoneFileTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = qgetenv("TZ"); hadTz = qEnvironmentVariableIsSet("TZ"); }
  void TearDown() override {
    if (hadTz) {
      qputenv("TZ", saved);
    } else {
      qunsetenv("TZ");
    }
  }
  QByteArray saved;
  bool hadTz = false;
};

TEST_F(ZoneFileTimeZoneTest, TheZoneTZNamesWinsOverTheSystemsAndANameLeavingTheZoneFolderNamesNone) {
  struct Case {
    const char* tz;
    QByteArray zone;
  } cases[] = {{":Europe/Paris", "Europe/Paris"}, {"Asia/Tokyo", "Asia/Tokyo"},
               {"/usr/share/zoneinfo/America/New_York", "America/New_York"}};
  for (const Case& c : cases) {
    qputenv("TZ", c.tz);
    EXPECT_EQ(makeSystemTimeZone()->current().id(), c.zone) << c.tz;
  }
  qputenv("TZ", "../../../etc/passwd");
  EXPECT_EQ(makeSystemTimeZone()->current(), QTimeZone::utc()) << "as the C library reads a TZ that names no zone";
}

TEST_F(ZoneFileTimeZoneTest, ReplacingTheZoneFileTZNamesIsAChange) {
  QTemporaryDir dir;
  const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Europe/Paris"), zoneFile));
  qputenv("TZ", zoneFile.toLocal8Bit());
  auto zone = makeSystemTimeZone();
  int changes = 0;
  zone->onChange([&] { ++changes; });

  // As tools replace it: a new file renamed over the old one.
  const QString replacement = dir.filePath(QStringLiteral("localtime.new"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/zoneinfo/Asia/Tokyo"), replacement));
  ASSERT_EQ(::rename(replacement.toLocal8Bit().constData(), zoneFile.toLocal8Bit().constData()), 0);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return changes >= 1; }, 30'000));
}

}  // namespace
}  // namespace pellumar::platform
