// The first run as a new user meets it: a fresh home in a private desktop session, the application
// opening on the first-run flow, every step passed with the keyboard, the session's generated
// model downloaded from a loopback model server, a test dictation whose text lands in the flow's
// own box, and the flow finished so that the next start stays in the tray. Offline, the model's
// file put by hand into the folder the failed download names, and Retry, lead to the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <functional>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/FirstRunWalk.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/SessionModel.h"
#include "support/SinkRecorder.h"
#include "support/TargetApplication.h"
#include "support/TrayIcon.h"

namespace pellumar::endtoend {
namespace {

const QRegularExpression& prepared = firstRunEnginePrepared;
const QRegularExpression& testTookText = firstRunTestTookText;

// With PELLUMAR_FIRST_RUN_SHOTS naming a folder, the screen at a moment of the run, as an X dump.
void shot(const QString& name) {
  const QString folder = qEnvironmentVariable("PELLUMAR_FIRST_RUN_SHOTS");
  if (folder.isEmpty()) return;
  DesktopSession::run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("xwd -root -silent > '%1/%2.xwd'").arg(folder, name)});
}

// Keys as a user presses them; what they change is waited for afterwards.
bool key(const QString& keys) { return DesktopSession::pressKeys(keys).ok; }

TEST(EndToEndFirstRun, ANewUserDownloadsAModelAndDictatesIntoTheTestBoxBeforeStartingToUsePellumar) {
  REQUIRE_DESKTOP_SESSION();
  // The generated model is served by a loopback hub and is not on this computer yet.
  const QString modelPath = DesktopSession::generatedModel();
  QFile modelFile(modelPath);
  ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly)) << qPrintable(modelPath);
  pellumar::testing::LoopbackHttpsServer server(modelFile.readAll());
  modelFile.close();
  ASSERT_TRUE(server.isListening());
  ASSERT_TRUE(pointCatalogueAt(server));
  ASSERT_TRUE(QFile::remove(modelPath));

  // Another application's window, which must receive nothing of the test.
  TargetApplication other;
  {
    RunningApplication app({}, {}, RunningApplication::Home::firstRun);
    const auto unfocused = focusFirstRunWindow();
    ASSERT_FALSE(unfocused) << qPrintable(unfocused.value_or(QString())) << "\n" << qPrintable(app.log());

    // Welcome, permissions, shortcuts, language: each Return moves the flow on once it is there.
    int shown = 1;
    for (const FirstRunStep next : {FirstRunStep::permissions, FirstRunStep::shortcut, FirstRunStep::language, FirstRunStep::model}) {
      shot(QStringLiteral("step-%1").arg(shown++));
      ASSERT_TRUE(key(QStringLiteral("Return")));
      ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n"
                                         << qPrintable(app.log());
    }
    shot(QStringLiteral("step-5"));

    // The engine step: the first card's download button, reached from the heading.
    ASSERT_TRUE(key(QStringLiteral("Tab")) && key(QStringLiteral("Tab")) && key(QStringLiteral("space")));
    EXPECT_TRUE(pollUntil([&] { return QFileInfo(modelPath).size() == server.fileSize(); }, 90'000))
        << "the model was not downloaded\n" << qPrintable(app.log());
    EXPECT_GE(server.requestCount(), 1);
    // Downloaded, verified, selected and prepared: Continue becomes available.
    EXPECT_TRUE(waitFor([&] { return app.log().count(prepared) >= 1; }, 60'000)) << qPrintable(app.log());
    shot(QStringLiteral("step-5-ready"));
    // Formatting (the rules), the overlay and the test.
    for (const FirstRunStep next : {FirstRunStep::formatting, FirstRunStep::hud, FirstRunStep::test}) {
      ASSERT_TRUE(key(QStringLiteral("Return")));
      ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n"
                                         << qPrintable(app.log());
      shot(QStringLiteral("step-%1").arg(++shown));
    }
    // The test step prepares the engine again; the user waits for "Preparing your speech engine…" to go.
    EXPECT_TRUE(pollUntil([&] { return app.log().count(prepared) >= 2; }, 60'000)) << qPrintable(app.log());
    shot(QStringLiteral("step-8-ready"));

    // The test: the shortcut, the sentence into the microphone, the shortcut again.
    const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("first-run"));
    ASSERT_TRUE(speech.has_value());
    {
      SinkRecorder sink;
      ASSERT_TRUE(sink.isRecording());
      ASSERT_TRUE(key(QStringLiteral("ctrl+alt+space")));
      const bool started = pollUntil(recording, 15'000);
      shot(QStringLiteral("step-8-started"));
      ASSERT_TRUE(started) << "the shortcut started no test dictation\n" << qPrintable(app.log());
      EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
    }
    ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+space")));
    const auto took = app.waitForLine(testTookText, 60'000);
    shot(QStringLiteral("step-8-text"));
    ASSERT_TRUE(took.hasMatch()) << "the test box got no text\n" << qPrintable(app.log());
    EXPECT_GT(took.captured(1).toInt(), 0);
    // The text is in the box while the dictation still transcribes, and "Start using Pellumar"
    // takes no Return until it has ended (its marker goes then); nothing of it is typed later.
    ASSERT_TRUE(pollUntil([] { return !ApplicationRecords::isDictationMarked(); }, 30'000))
        << "the test dictation never ended\n" << qPrintable(app.log());
    EXPECT_TRUE(other.text().isEmpty()) << "typed into another window: " << qPrintable(other.text());

    // "Start using Pellumar".
    ASSERT_TRUE(key(QStringLiteral("Return")));
    auto store = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
    EXPECT_TRUE(pollUntil([&] { return store->boolValue(OnboardingPreferences::completionKey).value_or(false); }, 30'000))
        << qPrintable(app.log());
    EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
  }
  // A second start opens no first run: it stays in the tray.
  RunningApplication again({}, {}, RunningApplication::Home::firstRun);
  ASSERT_TRUE(again.waitForLine(trayShown, 20'000).hasMatch()) << qPrintable(again.log());
  // A first run would be shown by the end of the launch; the tray menu opens only once the
  // application has handled what came before, its window's mapping included. The menu's own
  // windows are also titled Pellumar.
  ASSERT_TRUE(again.waitForLine(launchComplete, 30'000).hasMatch()) << qPrintable(again.log());
  const auto menu = openTrayMenu();
  ASSERT_TRUE(menu.has_value()) << "no tray menu\n" << qPrintable(again.log());
  QStringList windows = visiblePellumarWindows();
  for (const QString& window : *menu) windows.removeAll(window);
  EXPECT_TRUE(windows.isEmpty()) << qPrintable(again.log());
  EXPECT_TRUE(closeTrayMenu(*menu)) << "Escape did not close the tray menu";
  EXPECT_TRUE(again.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(again.log());
}

// No model server answers: the download fails and says which file to put into which folder; the
// user puts the model there, presses Retry (which has the keyboard, as the failed Download had)
// and the engine is ready, then dictates the test.
TEST(EndToEndFirstRun, WithTheModelServerUnreachableAFilePutInTheShownFolderAndRetryLeadToATestDictation) {
  REQUIRE_DESKTOP_SESSION();
  const QString modelPath = DesktopSession::generatedModel();
  QFile modelFile(modelPath);
  ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly)) << qPrintable(modelPath);
  const QByteArray model = modelFile.readAll();
  modelFile.close();
  {
    // The catalogue names a server that is gone by the time anything asks it.
    pellumar::testing::LoopbackHttpsServer server(model);
    ASSERT_TRUE(server.isListening());
    ASSERT_TRUE(pointCatalogueAt(server));
  }
  ASSERT_TRUE(QFile::remove(modelPath));

  RunningApplication app({}, {}, RunningApplication::Home::firstRun);
  const auto unfocused = focusFirstRunWindow();
  ASSERT_FALSE(unfocused) << qPrintable(unfocused.value_or(QString())) << "\n" << qPrintable(app.log());
  for (const FirstRunStep next : {FirstRunStep::permissions, FirstRunStep::shortcut, FirstRunStep::language, FirstRunStep::model}) {
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n"
                                       << qPrintable(app.log());
  }
  ASSERT_TRUE(key(QStringLiteral("Tab")) && key(QStringLiteral("Tab")) && key(QStringLiteral("space")));
  const QRegularExpression failed(QStringLiteral("The download of \\S+ failed"));
  ASSERT_TRUE(app.waitForLine(failed, 60'000).hasMatch()) << "the download did not fail\n" << qPrintable(app.log());
  shot(QStringLiteral("offline-failed"));
  EXPECT_EQ(app.log().count(prepared), 0) << qPrintable(app.log());

  // The file, by hand, where the failure said (the models folder, under the catalogue's name).
  QSaveFile placed(modelPath);
  ASSERT_TRUE(placed.open(QIODevice::WriteOnly) && placed.write(model) == model.size() && placed.commit());
  ASSERT_TRUE(key(QStringLiteral("space")));
  EXPECT_TRUE(app.waitForLine(prepared, 60'000).hasMatch()) << "Retry did not find the file\n" << qPrintable(app.log());
  shot(QStringLiteral("offline-ready"));
  EXPECT_EQ(app.log().count(failed), 1) << "Retry went to the server again\n" << qPrintable(app.log());

  for (const FirstRunStep next : {FirstRunStep::formatting, FirstRunStep::hud, FirstRunStep::test}) {
    ASSERT_TRUE(key(QStringLiteral("Return")));
    ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n"
                                       << qPrintable(app.log());
  }
  EXPECT_TRUE(pollUntil([&] { return app.log().count(prepared) >= 2; }, 60'000)) << qPrintable(app.log());
  const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("offline-first-run"));
  ASSERT_TRUE(speech.has_value());
  {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    ASSERT_TRUE(key(QStringLiteral("ctrl+alt+space")));
    ASSERT_TRUE(pollUntil(recording, 15'000)) << "the shortcut started no test dictation\n" << qPrintable(app.log());
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_TRUE(key(QStringLiteral("ctrl+alt+space")));
  const auto took = app.waitForLine(testTookText, 60'000);
  ASSERT_TRUE(took.hasMatch()) << "the test box got no text\n" << qPrintable(app.log());
  EXPECT_GT(took.captured(1).toInt(), 0);
  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
}

}  // namespace
}  // namespace pellumar::endtoend
