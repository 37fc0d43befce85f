#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/AppTestEnvironment.h"
#include "trigger/TriggerTestSupport.h"
#include "shell/DictationLinkHandler.h"
#include "flow/commandline/SingleInstance.h"
#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::app {
namespace {

// Notes each call as a short word, with the flag in brackets when it is set, so a test can compare
// what was called and in which order. capturing is an input for the test to set: no call changes
// it, so beginning a recording here does not make isCaptureRunning() true.
class RecordingLinkControls final : public DictationLinkControls {
 public:
  bool isCaptureRunning() const override { return capturing; }
  void beginRecording(bool startedByHold) override { calls.push_back(startedByHold ? "begin(hold)" : "begin"); }
  void finishRecording() override { calls.push_back("finish"); }
  void toggleRecording() override { calls.push_back("toggle"); }
  void cancelRecording(bool quietly) override { calls.push_back(quietly ? "cancel(quietly)" : "cancel"); }
  void toggleEditSelection() override { calls.push_back("editSelection"); }
  void showNotice(const QString& title) override { notices.push_back(title); }

  bool capturing = false;
  std::vector<std::string> calls;
  std::vector<QString> notices;
};

TEST(DictationLinkHandler, LinksDoNothingWhileOffAndActOnceOn) {
  RecordingLinkControls controls;
  InMemorySettingsStore store;
  DictationLinkHandler handler(controls, store);
  // Ends the holding back of links; without this call the links below would just be queued.
  handler.handlePendingOpenedItems();

  // start is a known action and brings the one notice; begin is not, and brings none.
  handler.handleOpenedLink(QStringLiteral("pellumar://start"));
  handler.handleOpenedLink(QStringLiteral("pellumar://begin"));
  EXPECT_TRUE(controls.calls.empty());
  EXPECT_EQ(controls.notices, std::vector<QString>{QStringLiteral("Links are off \u2014 turn on in Keyboard")})
      << "only a link that parses gets the notice";

  DictationURLPreferences::setEnabled(true, store);
  struct Case {
    const char* link;
    bool capturing;
    std::vector<std::string> calls;
  };
  // The capture state decides start and stop: start acts only when nothing is being captured, stop
  // only while something is. The expected "begin" rather than "begin(hold)" shows that a link does
  // not count as a held key. The scheme matches in any mix of case, but the action must match as a
  // whole: "start;rm -rf" is not cut down to "start".
  const Case cases[] = {
      {"pellumar://start", false, {"begin"}},
      {"pellumar://start", true, {}},
      {"pellumar://stop", true, {"finish"}},
      {"pellumar://stop", false, {}},
      {"pellumar://toggle", false, {"toggle"}},
      {"PELLUMAR://toggle", false, {"toggle"}},
      {"Pellumar://hands-free", false, {"toggle"}},
      {"pellumar://begin", false, {}},
      {"pellumar://hands-free", true, {"toggle"}},
      {"pellumar://cancel", true, {"cancel"}},
      {"pellumar://edit-selection", false, {"editSelection"}},
      {"pellumar://start;rm -rf", false, {}},
      {"other://start", false, {}},
  };
  for (const auto& c : cases) {
    // One handler serves all the cases, so the calls are cleared before each. The notices are kept
    // on purpose: the final count of 1 is the notice from the part with links off, which shows
    // that no case added another.
    controls.calls.clear();
    controls.capturing = c.capturing;
    handler.handleOpenedLink(QString::fromUtf8(c.link));
    EXPECT_EQ(controls.calls, c.calls) << c.link;
  }
  EXPECT_EQ(controls.notices.size(), 1u) << "an unknown action is ignored silently with links on too";
}

TEST(DictationLinkHandler, LinksOpenedBeforeLaunchFinishedWaitInOrder) {
  RecordingLinkControls controls;
  InMemorySettingsStore store;
  DictationURLPreferences::setEnabled(true, store);
  DictationLinkHandler handler(controls, store);
  handler.handleOpenedLink(QStringLiteral("pellumar://toggle"));
  handler.handleOpenedLink(QStringLiteral("pellumar://cancel"));
  EXPECT_TRUE(controls.calls.empty());
  handler.handlePendingOpenedItems();
  EXPECT_EQ(controls.calls, (std::vector<std::string>{"toggle", "cancel"}));
  handler.handleOpenedLink(QStringLiteral("pellumar://start"));
  // Two held links and one that acted at once make 3: after the release nothing is queued any
  // more.
  EXPECT_EQ(controls.calls.size(), 3u);
}

// A second process hands its links to the running instance.
PELLUMAR_TEST_CHILD(sendLinks, [](const QStringList& arguments) {
  // The first argument is the socket's path, the rest are links. Exit code 3 tells the parent that
  // the hand-over failed.
  return SingleInstance::sendToRunningInstance(arguments.first(), arguments.mid(1)) ? 0 : 3;
});

TEST(SingleInstance, ASecondProcessHandsItsLinksToTheRunningOne) {
  QTemporaryDir folder;
  const QString socket = folder.filePath(QStringLiteral("links"));
  // Nobody listens yet, so the hand-over must report failure, even with no links to send.
  EXPECT_FALSE(SingleInstance::sendToRunningInstance(socket, {}));

  SingleInstance instance(socket);
  ASSERT_TRUE(instance.listen());
  // Connecting to a Unix socket on Linux needs write permission on it, so with these bits clear
  // other ordinary users can't connect.
  EXPECT_EQ(QFile::permissions(socket) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions{});
  QStringList received;
  QObject::connect(&instance, &SingleInstance::linkReceived, [&](const QString& link) { received << link; });

  QProcess child;
  pellumar::testing::startChild(child, QStringLiteral("sendLinks"),
                      {socket, QStringLiteral("pellumar://start"), QStringLiteral("pellumar://cancel\nother")});
  // The receiving side lives in this process and needs its event loop. Blocking in
  // waitForFinished() instead would keep the links from being read.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return received.size() == 2; }, 30'000));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 30'000));
  EXPECT_EQ(child.exitCode(), 0);
  // A line break inside a link can't smuggle in a second one.
  EXPECT_EQ(received, (QStringList{QStringLiteral("pellumar://start"), QStringLiteral("pellumar://cancel other")}));

  // Neither the program's name nor an option counts as a link. The scheme is recognised in
  // capitals too, and the link is passed on as it was written.
  EXPECT_EQ(linksInArguments({QStringLiteral("Pellumar"), QStringLiteral("--x"), QStringLiteral("PELLUMAR://Start")}),
            QStringList{QStringLiteral("PELLUMAR://Start")});
}

// The desktop entry starts "Pellumar %u"; the link reaches the running application's handler.
TEST(SingleInstance, ALinkOpenedWithTheApplicationReachesTheRunningOne) {
  QTemporaryDir home;
  // Both processes are given this one environment, so that the second looks for the first where it
  // listens.
  QProcessEnvironment environment = pellumar::testing::appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  QProcess first;
  first.setProcessEnvironment(environment);
  first.start(QStringLiteral(PELLUMAR_APP_BINARY), {});
  QString log;
  // log grows across calls and is searched as a whole, so a line that arrived in the same read as
  // an earlier match is still found. Each round waits up to 20 ms for output.
  const auto waitForLog = [&](const QString& pattern) {
    return pellumar::testing::waitUntil(
        [&] {
          first.waitForReadyRead(20);
          log += QString::fromUtf8(first.readAllStandardError());
          return log.contains(QRegularExpression(pattern));
        },
        // An application start on a loaded machine can take seconds: a limit nothing right misses.
        60'000);
  };
  // The second process must not be started before this: it could otherwise take the socket first
  // and become the running instance itself.
  ASSERT_TRUE(waitForLog(QStringLiteral("Pellumar \\S+ started"))) << qPrintable(log);

  QProcess second;
  second.setProcessEnvironment(environment);
  second.start(QStringLiteral(PELLUMAR_APP_BINARY), {QStringLiteral("pellumar://start")});
  ASSERT_TRUE(second.waitForFinished(60'000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running")));
  // Links are off until the user turns them on: the running application refuses it, visibly.
  EXPECT_TRUE(waitForLog(QStringLiteral("Refused the link action start: links are off"))) << qPrintable(log);
  first.terminate();
  first.waitForFinished(5000);
}


// Without a desktop session (cron, su, ssh) there is no XDG_RUNTIME_DIR. Another user who got to
// the temporary folder first, with every folder and socket name a start could fall back to, must
// neither receive the links nor make the start give up as "already running".
TEST(SingleInstance, AnotherUsersSocketInTheTemporaryFolderIsNeverTheRunningInstance) {
  QTemporaryDir home;
  const QString temporary = home.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(temporary));
  const QString uid = QString::number(::getuid());
  // Has to equal the name the application builds, or the planted sockets would lie off its path
  // and the test would prove nothing. For user id 0 and no bundle identifier it is
  // "com.pellumar.app.0.links".
  const QString socketName = platform::mainBundleIdentifier().value_or(QStringLiteral("com.pellumar.app")) +
                             QStringLiteral(".") + uid + QStringLiteral(".links");
  // Tests run as root, so the folders can be given to another user's id.
  constexpr uid_t otherUser = 54321;
  // Keeps the servers listening until the end of the test; a QLocalServer closes when it is
  // destroyed.
  std::vector<std::unique_ptr<QLocalServer>> planted;
  QStringList received;
  // An ASSERT in a lambda returns from the lambda alone: a failed step here marks the test as
  // failed but does not stop it.
  const auto plant = [&](const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(server->listen(folder + QStringLiteral("/") + socketName)) << qPrintable(server->errorString());
    // Notes the server's full name for each connection, so a failure tells which planted socket
    // was reached.
    QObject::connect(server.get(), &QLocalServer::newConnection, [&received, raw = server.get()] {
      while (raw->nextPendingConnection() != nullptr) received << raw->fullServerName();
    });
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), otherUser, otherUser), 0);
    planted.push_back(std::move(server));
  };
  plant(temporary);
  // Without XDG_RUNTIME_DIR, Qt falls back to a folder in the temporary one named "runtime-" and
  // the user's name. An unset USER is taken as root, the user the tests run as.
  plant(temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(qgetenv("USER").isEmpty() ? "root" : qgetenv("USER")));
  plant(temporary + QStringLiteral("/pellumar-") + uid);
  // The temporary folder itself is shared, as /tmp is.
  ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 01777), 0);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The environment is copied from this process, which has the variable when run inside a desktop
  // session; the fallbacks would then not be tried.
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  environment.insert(QStringLiteral("TMPDIR"), temporary);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  QProcess start;
  start.setProcessEnvironment(environment);
  start.start(QStringLiteral(PELLUMAR_APP_BINARY), {QStringLiteral("pellumar://start")});
  QString log;
  const bool started = pellumar::testing::waitUntil(
      [&] {
        start.waitForReadyRead(20);
        log += QString::fromUtf8(start.readAllStandardError());
        // The end of the process ends the wait too, so a start that gives up is reported at once
        // and not after 60 seconds. started alone therefore doesn't prove a running application,
        // and the state is checked with it below.
        return log.contains(QRegularExpression(QStringLiteral("Pellumar \\S+ started"))) ||
               start.state() == QProcess::NotRunning;
      },
      60'000);
  // Picks up what was written after the last read, such as the final words of a process that has
  // ended.
  log += QString::fromUtf8(start.readAllStandardError());
  EXPECT_TRUE(started && start.state() == QProcess::Running) << qPrintable(log);
  EXPECT_FALSE(log.contains(QStringLiteral("already running"))) << qPrintable(log);
  EXPECT_TRUE(log.contains(QStringLiteral("without the single-instance socket"))) << qPrintable(log);
  EXPECT_EQ(received, QStringList()) << qPrintable(log);
  start.terminate();
  start.waitForFinished(5000);
}

}  // namespace
}  // namespace pellumar::app
