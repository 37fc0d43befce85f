#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include "pellumar/testing/WaitFor.h"
#include "support/DesktopSession.h"
#include "support/RunningApplication.h"

namespace pellumar::endtoend {
namespace {

// The desktop opens a recording with Pellumar through its installed desktop entry: the second
// start hands the file to the running instance, which transcribes it into a text file.
TEST(EndToEndFileTranscription, GioOpenOfARecordingReachesTheRunningInstanceAndItsTextFileAppears) {
  REQUIRE_DESKTOP_SESSION();
  if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) GTEST_SKIP() << "gio is not installed";
  // The build tree's desktop entry, installed for this session's user and made the default for WAV.
  const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
  ASSERT_TRUE(QDir().mkpath(applications));
  const QString entry = qEnvironmentVariable("PELLUMAR_BUILD_DIR") + QStringLiteral("/share/applications/pellumar.desktop");
  ASSERT_TRUE(QFile::copy(entry, applications + QStringLiteral("/pellumar.desktop"))) << qPrintable(entry);
  {
    QFile defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
    defaults.write("[Default Applications]\naudio/x-wav=pellumar.desktop\naudio/wav=pellumar.desktop\n");
  }
  const auto recording = DesktopSession::spokenSentence(QStringLiteral("Hello from the file manager."), QStringLiteral("Meeting"));
  ASSERT_TRUE(recording.has_value());

  RunningApplication app;
  ASSERT_TRUE(app.waitForLine(QRegularExpression(QStringLiteral("Launch complete")), 30'000).hasMatch()) << qPrintable(app.log());
  const auto opened = DesktopSession::run(QStringLiteral("gio"), {QStringLiteral("open"), *recording});
  ASSERT_TRUE(opened.ok) << qPrintable(opened.output);

  const QString text = QDir::home().filePath(QStringLiteral("Documents/Pellumar Transcripts/Meeting.txt"));
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return QFile::exists(text); }, 120'000))
      << qPrintable(app.log());
  EXPECT_TRUE(app.log().contains(QStringLiteral("Queued 1 file(s) for the file transcription")))
      << "the running instance took the file the second start handed over";
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/nemo/actions/pellumar-transcribe.nemo_action")));
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs));
}

}  // namespace
}  // namespace pellumar::endtoend
