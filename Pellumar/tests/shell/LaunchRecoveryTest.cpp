#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

#include "trigger/TriggerTestSupport.h"
#include "pellumar/platform/audio/WavFile.h"

namespace pellumar::app {
namespace {

// What a run killed with SIGKILL leaves in the temporary folder is dealt with at the next launch.
TEST(LaunchRecovery, TheNextStartRecoversAKilledRecordingAndSweepsOldDownloadParts) {
  QTemporaryDir home;
  const QString temporary = home.filePath(QStringLiteral("tmp"));
  const QString runtime = home.filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(temporary));
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);

  // A recording whose writer is gone: a copy of a live partial file holds no writer's lock.
  const QString abandoned = temporary + QStringLiteral("/pellumar-take.wav.partial-0f8fad5b-d9cb-469f-a165-70867728950e");
  {
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(home.filePath(QStringLiteral("source.wav")), 16000));
    const std::vector<float> samples(1600, 0.25f);
    ASSERT_TRUE(writer.write(samples.data(), 1600));
    const QStringList partial = QDir(home.path()).entryList({QStringLiteral("source.wav.partial-*")}, QDir::Files);
    ASSERT_EQ(partial.size(), 1);
    ASSERT_TRUE(QFile::copy(home.filePath(partial.first()), abandoned));
  }
  // A range of a killed download, last written two hours ago.
  const QString part = temporary + QStringLiteral("/Pellumar-0F8FAD5B-D9CB-469F-A165-70867728950E.part");
  {
    QFile file(part);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'p'));
  }
  timeval past[2] = {};
  ::gettimeofday(&past[0], nullptr);
  past[0].tv_sec -= 2 * 3600;
  past[1] = past[0];
  ASSERT_EQ(::utimes(QFile::encodeName(part).constData(), past), 0);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess application;
  application.setProcessEnvironment(environment);
  application.start(QStringLiteral(PELLUMAR_APP_BINARY), {});
  QString log;
  const bool started = pellumar::testing::waitUntil(
      [&] {
        application.waitForReadyRead(20);
        log += QString::fromUtf8(application.readAllStandardError());
        return log.contains(QRegularExpression(QStringLiteral("Pellumar \\S+ started")));
      },
      // A start can take over ten seconds on a loaded machine; the wait ends once it has started.
      60'000);
  application.terminate();
  application.waitForFinished(5000);
  ASSERT_TRUE(started) << qPrintable(log);

  EXPECT_FALSE(QFile::exists(abandoned)) << qPrintable(log);
  const auto recovered = readWavFile(temporary + QStringLiteral("/pellumar-take.wav"), false);
  ASSERT_TRUE(recovered) << qPrintable(recovered.error().message);
  EXPECT_EQ(recovered->frames, 1600);
  EXPECT_FALSE(QFile::exists(part)) << qPrintable(log);
}

}  // namespace
}  // namespace pellumar::app
