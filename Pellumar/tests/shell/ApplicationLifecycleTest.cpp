#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>

#include "shell/AppTestEnvironment.h"
#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/BuildSlowdown.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/ProcessEnd.h"

namespace {

const QRegularExpression startedLine(QStringLiteral("Pellumar \\S+ started \\(whisper\\.cpp \\S+\\)"));
// The event loop has ended: the clean-up at quit is over.
const QRegularExpression quitLine(QStringLiteral("Pellumar quit\\n"));

// A start and a quit that are not what a test is about get the time a machine busy with the whole
// suite may need: the waits end as soon as the line comes.
constexpr int startWaitMs = 60'000;
constexpr int unhurriedQuitMs = 60'000;

// Runs the application binary and watches what it logs.
class RunningApp {
 public:
  explicit RunningApp(const QProcessEnvironment& environment, const QStringList& arguments = {}) {
    process_.setProcessEnvironment(environment);
    process_.setProgram(QStringLiteral(PELLUMAR_APP_BINARY));
    process_.setArguments(arguments);
    process_.start();
  }
  ~RunningApp() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Waits until a log line matches; answers the match.
  QRegularExpressionMatch waitForLine(const QRegularExpression& pattern, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
      process_.waitForReadyRead(100);
      log_ += QString::fromUtf8(process_.readAllStandardError());
      const auto match = pattern.match(log_);
      if (match.hasMatch()) return match;
      if (process_.state() == QProcess::NotRunning) break;
    }
    return {};
  }

  // Sends SIGTERM; answers the time to a clean exit, or -1 when it did not exit cleanly within
  // the bound (a plain build's, scaled for this build). The log then says which, and how long
  // the application's own clean-up took (up to its "Pellumar quit") against the process's end
  // after it (its tear-down, and in a sanitized build the leak check).
  qint64 terminate(int plainBuildBoundMs) {
    const int boundMs = pellumar::testing::boundForThisBuild(plainBuildBoundMs);
    QElapsedTimer timer;
    timer.start();
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    const bool cleanedUp = waitForLine(quitLine, boundMs).hasMatch();
    const qint64 cleanUpMs = timer.elapsed();
    // (It may have ended while its last lines were read.)
    const bool ended = process_.state() == QProcess::NotRunning ||
                       process_.waitForFinished(static_cast<int>(std::max<qint64>(0, boundMs - timer.elapsed())));
    log_ += QString::fromUtf8(process_.readAllStandardError());
    if (const QString unclean = pellumar::testing::uncleanEnd(process_, ended, boundMs); !unclean.isEmpty()) {
      log_ += u'\n' + unclean +
              (cleanedUp ? QStringLiteral(" [its clean-up ended %1 ms after SIGTERM]").arg(cleanUpMs)
                         : QStringLiteral(" [its clean-up never ended]"));
      return -1;
    }
    return timer.elapsed();
  }

  const QString& log() const { return log_; }
  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  QString log_;
};

using pellumar::testing::appEnvironment;

// The settings stores the application keeps in the configuration folder its environment names
// (pellumar/<store>.json there), opened from this process without pointing its own
// XDG_CONFIG_HOME there: the environment is not to be changed while this process's threads run.
class SettingsInConfigFolder final : public pellumar::SettingsStoreProvider {
 public:
  explicit SettingsInConfigFolder(const QString& configHome) : folder_(configHome + QStringLiteral("/pellumar")) {}
  std::optional<QString> mainBundleIdentifier() const override { return pellumar::platform::mainBundleIdentifier(); }
  std::shared_ptr<pellumar::SettingsStore> standardStore() override {
    if (!standard_) standard_ = open(mainBundleIdentifier().value_or(QStringLiteral("pellumar")));
    return standard_;
  }
  std::shared_ptr<pellumar::SettingsStore> suiteStore(const QString& suiteName) override { return open(suiteName); }
  // Every change made so far is in its file.
  void waitUntilWritten() {
    for (const auto& store : opened_) store->waitUntilWritten();
  }

 private:
  std::shared_ptr<pellumar::SettingsStore> open(const QString& name) {
    auto store = std::make_shared<pellumar::platform::JsonFileSettingsStore>(folder_ + QLatin1Char('/') + name +
                                                                             QStringLiteral(".json"));
    opened_.push_back(store);
    return store;
  }

  QString folder_;
  std::shared_ptr<pellumar::SettingsStore> standard_;
  std::vector<std::shared_ptr<pellumar::platform::JsonFileSettingsStore>> opened_;
};



TEST(ApplicationLifecycle, StartsOffscreenAndQuitsOnSigterm) {
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  RunningApp app(environment);
  ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
  const qint64 exitMs = app.terminate(2'000);
  EXPECT_GE(exitMs, 0) << qPrintable(app.log());
}

// Each dictation leaves a marker file named after its process. The launch removes those no
// process holds (runs that were killed before their quit removed theirs) and keeps a held one.
TEST(ApplicationLifecycle, RemovesTheDictationMarkersOfEndedRunsAtLaunch) {
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const pellumar::platform::FakeFileLocations locations(environment.value(QStringLiteral("XDG_DATA_HOME")));
  auto held = pellumar::DictationActivity::create(
      locations, pellumar::RuntimeIdentity::policy(pellumar::platform::mainBundleIdentifier(), {}),
      std::make_shared<pellumar::platform::FlockActivityMarkers>());
  ASSERT_TRUE(held);
  (*held)->publish(true);
  const QDir folder((*held)->directory());
  const QString ownMarker = QStringLiteral("dictation-%1.lock").arg(QCoreApplication::applicationPid());
  ASSERT_TRUE(folder.exists(ownMarker));
  const QString ended = QStringLiteral("dictation-%1.lock").arg(QCoreApplication::applicationPid() + 1);
  ASSERT_TRUE(QFile(folder.filePath(ended)).open(QIODevice::WriteOnly));

  RunningApp app(environment);
  ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
  EXPECT_TRUE(app.log().contains(QStringLiteral("Removed 1 dictation marker(s) of ended runs"))) << qPrintable(app.log());
  EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());
  EXPECT_EQ(folder.entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{ownMarker});
  EXPECT_TRUE((*held)->isActive());
}

// The launch clears the settings of removed features from the running identity's store.
TEST(ApplicationLifecycle, RemovesRetiredSettingsAtEveryLaunch) {
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // This process opens the same store the application will, through the same folder.
  SettingsInConfigFolder settings(environment.value(QStringLiteral("XDG_CONFIG_HOME")));
  const auto store = pellumar::RuntimeIdentity::userDefaults(settings);

  for (int launch = 0; launch < 2; ++launch) {
    store->setBool(QStringLiteral("Pellumar.agenticModeEnabled"), true);
    store->setString(QStringLiteral("Pellumar.agenticMode.prompt"), QStringLiteral("old"));
    store->setString(QStringLiteral("Pellumar.writeMode.subMode"), QStringLiteral("rewrite"));
    store->setString(QStringLiteral("Pellumar.memoryMode"), QStringLiteral("fastest"));
    // In the file before the application reads it.
    settings.waitUntilWritten();

    RunningApp app(environment);
    ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
    EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());

    // The launch also writes keys of its own (the history switch is asserted again); the retired
    // ones go, the current one stays.
    const QStringList keys = store->allKeys();
    for (const char* retired : {"Pellumar.agenticModeEnabled", "Pellumar.agenticMode.prompt", "Pellumar.writeMode.subMode"})
      EXPECT_FALSE(keys.contains(QString::fromLatin1(retired))) << retired << " launch " << launch;
    EXPECT_EQ(store->stringValue(QStringLiteral("Pellumar.memoryMode")), QStringLiteral("fastest")) << "launch " << launch;
  }
}

// The retired polish generation goes at every launch: its stored choice moves on and its folder
// leaves the models folder the application uses, while the models beside it stay.
TEST(ApplicationLifecycle, RetiresTheOldPolishGenerationAtEveryLaunch) {
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  SettingsInConfigFolder settings(environment.value(QStringLiteral("XDG_CONFIG_HOME")));
  const auto store = pellumar::RuntimeIdentity::userDefaults(settings);
  const QString models = home.filePath(QStringLiteral("data/Pellumar/Models"));
  const QString retired = models + QStringLiteral("/vorn-polish-v3-4bit");
  const QString kept = models + QStringLiteral("/ggml-small-q8_0.bin");

  for (int launch = 0; launch < 2; ++launch) {
    ASSERT_TRUE(QDir().mkpath(retired + QStringLiteral("/weights")));
    QFile part(retired + QStringLiteral("/weights/model.safetensors"));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("old weights");
    part.close();
    QFile model(kept);
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("current weights");
    model.close();
    store->setString(QStringLiteral("Pellumar.vornPolishModelChoice"), QStringLiteral("v3"));
    settings.waitUntilWritten();

    RunningApp app(environment);
    ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
    EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());

    EXPECT_FALSE(QFileInfo::exists(retired)) << "launch " << launch;
    EXPECT_TRUE(QFileInfo::exists(kept)) << "launch " << launch;
    EXPECT_EQ(store->stringValue(QStringLiteral("Pellumar.vornPolishModelChoice")), QStringLiteral("v22"))
        << "launch " << launch;
  }
}

// With a real X server and a tray host the icon is embedded for real.
TEST(ApplicationLifecycle, ShowsItsTrayIconUnderXAndQuitsOnSigterm) {
  PELLUMAR_REQUIRE_X11();
  const QString trayerPath = QStandardPaths::findExecutable(QStringLiteral("trayer"));
  ASSERT_FALSE(trayerPath.isEmpty()) << "trayer is not installed";
  QProcess trayer;
  trayer.setProcessChannelMode(QProcess::MergedChannels);
  trayer.start(trayerPath, {QStringLiteral("--edge"), QStringLiteral("top")});
  ASSERT_TRUE(trayer.waitForStarted());
  // The tray must be there before the application asks for it: its window is made as it takes the
  // tray, which a busy machine may delay well past the start of the process.
  const auto trayerWindow = [] {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")});
    return search.waitForFinished(30'000) && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
  };
  ASSERT_TRUE(pellumar::testing::waitUntil(trayerWindow, 60'000))
      << "trayer made no window; it is " << (trayer.state() == QProcess::Running ? "running" : "gone")
      << ", exit code " << trayer.exitCode() << ", said: " << trayer.readAll().toStdString();

  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  RunningApp app(environment);
  const auto shown = app.waitForLine(QRegularExpression(QStringLiteral("Tray icon shown \\((\\d+)x(\\d+)\\)")), 15'000);
  ASSERT_TRUE(shown.hasMatch()) << qPrintable(app.log());
  EXPECT_GT(shown.captured(1).toInt(), 0);
  EXPECT_GT(shown.captured(2).toInt(), 0);
  EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());

  trayer.terminate();
  trayer.waitForFinished(2'000);
}

// The processes but `except` whose environment holds `entry`, with their command lines.
QMap<qint64, QString> processesWithEnvironment(const QByteArray& entry, qint64 except) {
  QMap<qint64, QString> found;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isNumber = false;
    const qint64 pid = name.toLongLong(&isNumber);
    if (!isNumber || pid == except) continue;
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(entry)) continue;
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    found.insert(pid, command.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(command.readAll().replace('\0', ' '))
                                                        : QString());
  }
  return found;
}

// Started outside a desktop session it still reaches a bus, for the keyring that holds the
// history's key; the bus and what the bus started end with the application.
TEST(ApplicationLifecycle, WithoutASessionBusTheBusAndKeyringItNeedsEndWithIt) {
  PELLUMAR_REQUIRE_DESKTOP_DISPLAY();
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) FAIL() << "dbus-daemon is missing (scripts/setup)";
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  // Whatever this run starts inherits its private runtime folder.
  const QByteArray marker = "XDG_RUNTIME_DIR=" + environment.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit();
  RunningApp app(environment);
  ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
  const qint64 pid = app.pid();
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !processesWithEnvironment(marker, pid).isEmpty(); }, 30'000))
      << "no bus was started";
  EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());
  const bool allEnded = pellumar::testing::waitUntil([&] { return processesWithEnvironment(marker, pid).isEmpty(); }, 10'000);
  const QMap<qint64, QString> left = processesWithEnvironment(marker, pid);
  QString named;
  for (auto it = left.begin(); it != left.end(); ++it) {
    named += QStringLiteral("\n%1 %2").arg(it.key()).arg(it.value());
    // What the run left is not left to the tests after it.
    ::kill(static_cast<pid_t>(it.key()), SIGKILL);
  }
  EXPECT_TRUE(allEnded) << "still running after the application ended:" << qPrintable(named);
}

}  // namespace

namespace {

struct Finished {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the application binary to its end with extra arguments and environment.
Finished runToEnd(const QStringList& arguments, const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(PELLUMAR_APP_BINARY), arguments);
  Finished finished;
  if (!process.waitForFinished(startWaitMs)) {
    process.kill();
    process.waitForFinished();
    return finished;
  }
  finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  finished.out = QString::fromUtf8(process.readAllStandardOutput());
  finished.err = QString::fromUtf8(process.readAllStandardError());
  return finished;
}

}  // namespace

TEST(ApplicationLifecycle, AnswersHelpAndVersionWithoutStarting) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = appEnvironment(home);
  // Not even a display is needed to ask.
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
    const Finished help = runToEnd({option}, environment);
    EXPECT_EQ(help.exitCode, 0) << option.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
  }
  for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-v")}) {
    const Finished version = runToEnd({option}, environment);
    EXPECT_EQ(version.exitCode, 0) << option.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Pellumar \\S+ \\(whisper\\.cpp \\S+\\)\\n$")).match(version.out).hasMatch())
        << version.out.toStdString();
  }
}

TEST(ApplicationLifecycle, WithoutADisplayItSaysSoAndFails) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = appEnvironment(home);
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
  struct Case {
    const char* display;         // nullptr: unset
    const char* waylandDisplay;  // nullptr: unset
    const char* needs;
    const char* says;
  };
  for (const Case& c : {Case{nullptr, nullptr, "Pellumar needs a desktop display (Wayland or X11)", "DISPLAY is not set"},
                        Case{":9471", nullptr, "Pellumar needs a desktop display (Wayland or X11)", "the display \":9471\" cannot be opened"},
                        Case{":9471", "pellumar-no-compositor", "Pellumar needs a desktop display (Wayland or X11)",
                             "the Wayland display \"pellumar-no-compositor\" cannot be reached"}}) {
    if (c.display) environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    else environment.remove(QStringLiteral("DISPLAY"));
    if (c.waylandDisplay) environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLatin1(c.waylandDisplay));
    else environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const Finished run = runToEnd({}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.needs))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Reinstalling"))) << run.err.toStdString();
  }
}

// The command-line program's commands reach the running application over its socket while the
// dictation links are off (as they are until the user turns them on), and a link opened
// meanwhile is still refused; a start with nothing to hand over opens the window. Once the
// application has quit, a command says it is not running and ends with status 1.
TEST(ApplicationLifecycle, TheCommandLineCommandsReachTheRunningApplicationWithLinksOff) {
  QTemporaryDir home;
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  struct Ran {
    int status = -1;
    QString err;
  };
  const auto command = [&](const QString& name) {
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(PELLUMAR_CLI_BINARY), {name});
    Ran ran;
    if (!cli.waitForFinished(30'000)) {
      cli.kill();
      cli.waitForFinished();
      return ran;
    }
    ran.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    ran.err = QString::fromUtf8(cli.readAllStandardError());
    return ran;
  };
  {
    RunningApp app(environment);
    ASSERT_TRUE(app.waitForLine(QRegularExpression(QStringLiteral("Launch complete")), startWaitMs).hasMatch())
        << qPrintable(app.log());
    // Cancel first: nothing is under way, and a start afterwards has something to stop.
    for (const char* name : {"cancel", "start", "stop", "toggle", "cancel", "edit-selection"}) {
      SCOPED_TRACE(name);
      const int before = app.log().count(QStringLiteral("Command %1").arg(QLatin1String(name)));
      const Ran ran = command(QString::fromLatin1(name));
      EXPECT_EQ(ran.status, 0) << qPrintable(ran.err);
      // The (before + 1)-th such line.
      const QRegularExpression arrived(QStringLiteral("(?:.*?Command %1\\b){%2}")
                                           .arg(QRegularExpression::escape(QLatin1String(name)))
                                           .arg(before + 1),
                                       QRegularExpression::DotMatchesEverythingOption);
      EXPECT_TRUE(app.waitForLine(arrived, 30'000).hasMatch()) << qPrintable(app.log());
    }
    EXPECT_FALSE(app.log().contains(QStringLiteral("links are off"))) << "a command obeys no link switch";

    RunningApp link(environment, {QStringLiteral("pellumar://toggle")});
    EXPECT_TRUE(app.waitForLine(QRegularExpression(QStringLiteral("Refused the link action toggle: links are off")), 30'000)
                    .hasMatch())
        << qPrintable(app.log());
    RunningApp second(environment);
    EXPECT_TRUE(app.waitForLine(QRegularExpression(QStringLiteral("A second start opens the settings window")), 30'000)
                    .hasMatch())
        << qPrintable(app.log());
    EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());
  }
  const Ran after = command(QStringLiteral("toggle"));
  EXPECT_EQ(after.status, 1);
  EXPECT_EQ(after.err, QStringLiteral("pellumar: Pellumar is not running. Start Pellumar first, then try again.\n"));
}

// What the desktop passes (a link or a file for %u) and Qt's own options start the application;
// anything else that looks like an option ends the start with a usage error.
TEST(ApplicationLifecycle, RejectsAnUnknownOptionButTakesLinksFilesAndQtOptions) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = appEnvironment(home);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const QStringList& arguments : {QStringList{QStringLiteral("--bogus")},
                                       QStringList{QStringLiteral("pellumar://start"), QStringLiteral("-x")}}) {
    const Finished run = runToEnd(arguments, environment);
    EXPECT_EQ(run.exitCode, 2) << qPrintable(arguments.join(' ')) << qPrintable(run.err);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown option \"%1\"").arg(arguments.last()))) << qPrintable(run.err);
    EXPECT_FALSE(run.err.contains(QStringLiteral(" started"))) << qPrintable(run.err);
  }

  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  RunningApp app(environment, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("pellumar://start"),
                               home.filePath(QStringLiteral("recording.wav"))});
  ASSERT_TRUE(app.waitForLine(startedLine, startWaitMs).hasMatch()) << qPrintable(app.log());
  EXPECT_GE(app.terminate(unhurriedQuitMs), 0) << qPrintable(app.log());
}
