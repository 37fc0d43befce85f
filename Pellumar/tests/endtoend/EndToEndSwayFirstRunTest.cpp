// The first run as a new user meets it on Wayland: a fresh home in a private desktop session whose
// display is a headless sway (no X display at all), the application as built opening on the
// first-run flow, every step passed with keys typed through wtype, the session's model downloaded
// from a loopback hub, the test dictation started and stopped by `pellumar toggle` (what the
// desktop's shortcut runs there), and the flow finished. Then a dictation by the same command
// types its text into a foot terminal without a Return, and `pellumar cancel` cancels one while
// it listens, with links off throughout.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <functional>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/fixtures/FootTerminal.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "support/DesktopSession.h"
#include "support/FirstRunWalk.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/SessionModel.h"

namespace pellumar::endtoend {
namespace {

// One key as a user types it, through a virtual keyboard of wtype's own, and a moment for the
// screen to follow.
bool typeOnSway(const QStringList& keys, int settleMs = 1200) {
  const bool typed = DesktopSession::run(QStringLiteral("wtype"), keys).ok;
  QThread::msleep(settleMs);
  return typed;
}

// Runs the command-line program as a desktop shortcut does; answers its status.
int runCommand(const QString& command) {
  QProcess cli;
  cli.start(QStringLiteral(PELLUMAR_CLI_BINARY), {command});
  if (!cli.waitForFinished(30'000)) {
    cli.kill();
    cli.waitForFinished();
    return -1;
  }
  return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

// Whether sway shows a window titled "Pellumar": the application's own window, not the overlay.
bool swayShowsPellumarWindow() {
  const auto tree = DesktopSession::run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
  if (!tree.ok) return false;
  std::function<bool(const QJsonObject&)> shows = [&](const QJsonObject& node) {
    if (node.value(QStringLiteral("name")).toString() == QLatin1String("Pellumar") && node.value(QStringLiteral("visible")).toBool())
      return true;
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const auto& child : node.value(QLatin1String(children)).toArray()) {
        if (shows(child.toObject())) return true;
      }
    }
    return false;
  };
  return shows(QJsonDocument::fromJson(tree.output.toUtf8()).object());
}

TEST(EndToEndSwayFirstRun, ANewUserFinishesTheFirstRunByKeysAndDictatesIntoATerminalWithTheCommands) {
  if (const auto reason = DesktopSession::unavailableReason()) {
    if (qEnvironmentVariableIntValue("PELLUMAR_REQUIRE_DISPLAY") == 1) FAIL() << qPrintable(*reason);
    GTEST_SKIP() << qPrintable(*reason);
  }
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY")) << "a Wayland session with no X display";
  // The generated model is served by a loopback hub and is not on this computer yet.
  const QString modelPath = DesktopSession::generatedModel();
  QFile modelFile(modelPath);
  ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly)) << qPrintable(modelPath);
  pellumar::testing::LoopbackHttpsServer server(modelFile.readAll());
  modelFile.close();
  ASSERT_TRUE(server.isListening());
  ASSERT_TRUE(pointCatalogueAt(server));
  ASSERT_TRUE(QFile::remove(modelPath));

  // A keyboard on the seat before any window maps: a window that maps before the seat has one
  // asks for its keyboard only later, and keys sent meanwhile are lost.
  QProcess seatKeyboard;
  seatKeyboard.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("3600000")});
  ASSERT_TRUE(seatKeyboard.waitForStarted(5'000));
  QThread::msleep(300);

  const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("sway-first-run"));
  ASSERT_TRUE(speech.has_value());
  QProcessEnvironment wayland;
  wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  RunningApplication app({}, wayland, RunningApplication::Home::firstRun);
  ASSERT_TRUE(pollUntil(swayShowsPellumarWindow, 30'000)) << "the first run did not open at launch\n" << qPrintable(app.log());
  QThread::msleep(1500);  // the first show's fade

  // Welcome; permissions (on Wayland: the accessibility bus and the virtual keyboard); shortcuts;
  // language.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
  // The engine step: the first card's download button, reached from the heading.
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Tab")}, 300));
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Tab")}, 300));
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("space")}, 500));
  ASSERT_TRUE(pollUntil([&] { return QFileInfo(modelPath).size() == server.fileSize(); }, 90'000))
      << "the model was not downloaded: the permissions step may not have let the user on\n" << qPrintable(app.log());
  ASSERT_TRUE(pollUntil([&] { return app.log().count(firstRunEnginePrepared) >= 1; }, 60'000)) << qPrintable(app.log());
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
  // Formatting (the rules) and the overlay.
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}, 500));
  ASSERT_TRUE(pollUntil([&] { return app.log().count(firstRunEnginePrepared) >= 2; }, 60'000)) << qPrintable(app.log());

  // The test dictation, started and stopped as the desktop's shortcut does it.
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0) << qPrintable(app.log());
  ASSERT_TRUE(pollUntil(recording, 15'000)) << "pellumar toggle started no test dictation\n" << qPrintable(app.log());
  QThread::msleep(2500);  // an idle null sink delivers nothing for a moment
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  const auto took = app.waitForLine(firstRunTestTookText, 60'000);
  ASSERT_TRUE(took.hasMatch()) << "the test box got no text\n" << qPrintable(app.log());
  EXPECT_GT(took.captured(1).toInt(), 0);

  // "Start using Pellumar".
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}, 1500));
  auto store = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
  ASSERT_TRUE(pollUntil([&] { return store->boolValue(OnboardingPreferences::completionKey).value_or(false); }, 5'000))
      << qPrintable(app.log());

  // A terminal in front, and a dictation into it.
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil(recording, 15'000)) << "pellumar toggle started no dictation\n" << qPrintable(app.log());
  QThread::msleep(2500);
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil([&] { return terminal.received().contains("quarterly report"); }, 60'000))
      << "typed into the terminal: \"" << terminal.received().toStdString() << "\"\n" << qPrintable(app.log());
  // The text alone: no Return (a raw terminal shows it as a carriage return).
  const QByteArray typed = terminal.received();
  EXPECT_FALSE(typed.contains('\r') || typed.contains('\n')) << typed.toStdString();
  EXPECT_FALSE(app.log().contains(QStringLiteral("links are off"))) << "the commands need no links";

  // A dictation cancelled while it listens inserts nothing.
  const qsizetype readyBefore = app.log().count(QStringLiteral("-> Ready"));
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil(recording, 15'000)) << qPrintable(app.log());
  ASSERT_EQ(runCommand(QStringLiteral("cancel")), 0);
  EXPECT_TRUE(pollUntil([&] { return !recording() && app.log().count(QStringLiteral("-> Ready")) > readyBefore; }, 30'000))
      << qPrintable(app.log());
  EXPECT_EQ(terminal.received(), typed) << "a cancelled dictation typed something";

  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
  seatKeyboard.kill();
  seatKeyboard.waitForFinished(5'000);
  // With the application gone, the command says so and fails.
  EXPECT_EQ(runCommand(QStringLiteral("toggle")), 1);
}

}  // namespace
}  // namespace pellumar::endtoend
