// Pellumar as a user meets it on Wayland: a fresh home in a private desktop session whose display
// is a headless sway (no X display at all), the application as built, keys typed through wtype.
// The first run passed step by step, with the session's model downloaded from a loopback hub and
// the test dictation started and stopped by `pellumar toggle` (what the desktop's shortcut runs
// there); dictations by the same command into a foot terminal, without a Return, and `pellumar
// cancel` cancelling one while it listens, with links off throughout; the hold key as the
// Shortcuts page tells the user to bind it in sway; and the overlay as a layer surface where sway shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/fixtures/FootTerminal.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "screens/shortcuts/DesktopHoldBinding.h"
#include "support/AccessibleWindow.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/FirstRunWalk.h"
#include "support/RunningApplication.h"
#include "support/SessionChecks.h"
#include "support/SessionModel.h"
#include "support/SinkRecorder.h"
#include "support/SwayCommandRelay.h"
#include "VirtualPointer.h"

namespace pellumar::endtoend {
namespace {

namespace Records = ApplicationRecords;

const QRegularExpression swayAppStarted(QStringLiteral("Pellumar \\S+ started"));
const QRegularExpression reviewShown(QStringLiteral("PhaseChanged: .* -> Review$"), QRegularExpression::MultilineOption);
// The overlay's layer surface tells when the keyboard comes to it.
const QString reviewTookTheKeyboard = QStringLiteral("the overlay has the keyboard");

// Waits until the dictation before has ended, so that what the user does next is taken: while a
// dictation is still transcribed, reviewed or inserted the application refuses to start another
// and the first run's button takes no Return, and its marker is held until then. Its text shows
// before that: in the first run's test box while the dictation is still transcribing, in a
// terminal while the record of the insertion is still being written.
bool dictationEnded() {
  return pollUntil([] { return !Records::isDictationMarked(); }, 30'000);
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

// sway's window tree (swaymsg -t get_tree), or an empty object when sway did not answer.
QJsonObject swayTree() {
  const auto tree = DesktopSession::run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
  return tree.ok ? QJsonDocument::fromJson(tree.output.toUtf8()).object() : QJsonObject();
}

// Where a window sits in sway's tree, with the output it is on.
struct SwayNode {
  QJsonObject node;
  QJsonObject output;
};

// The first window of the tree that `matches`, with its output.
std::optional<SwayNode> findInSwayTree(const std::function<bool(const QJsonObject&)>& matches) {
  std::function<std::optional<SwayNode>(const QJsonObject&, const QJsonObject&)> find =
      [&](const QJsonObject& node, const QJsonObject& output) -> std::optional<SwayNode> {
    const QJsonObject here = node.value(QStringLiteral("type")).toString() == QLatin1String("output") ? node : output;
    if (matches(node)) return SwayNode{node, here};
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const auto& child : node.value(QLatin1String(children)).toArray()) {
        if (auto found = find(child.toObject(), here)) return found;
      }
    }
    return std::nullopt;
  };
  return find(swayTree(), {});
}

// Whether sway's seat has a keyboard: the headless sway has none of its own, so it is wtype's
// virtual one, on the seat once sway lists it.
bool seatHasKeyboard() {
  const auto inputs = DesktopSession::run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_inputs")});
  if (!inputs.ok) return false;
  const QJsonArray devices = QJsonDocument::fromJson(inputs.output.toUtf8()).array();
  return std::any_of(devices.begin(), devices.end(), [](const QJsonValue& device) {
    return device.toObject().value(QStringLiteral("type")).toString() == QLatin1String("keyboard");
  });
}

// Whether sway shows a window titled "Pellumar": the application's own window, not the overlay.
bool swayShowsPellumarWindow() {
  return findInSwayTree([](const QJsonObject& node) {
           return node.value(QStringLiteral("name")).toString() == QLatin1String("Pellumar") &&
                  node.value(QStringLiteral("visible")).toBool();
         })
      .has_value();
}

// Whether that window has the keyboard focus, so that keys typed now reach it.
bool swayFocusesPellumarWindow() {
  return findInSwayTree([](const QJsonObject& node) {
           return node.value(QStringLiteral("name")).toString() == QLatin1String("Pellumar") &&
                  node.value(QStringLiteral("focused")).toBool();
         })
      .has_value();
}

// The headless sway of testing/data/with-sway.sh inside a private desktop session, with a
// keyboard on its seat.
class EndToEndSway : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DESKTOP_SESSION();
    PELLUMAR_REQUIRE_SWAY();
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY")) << "a Wayland session with no X display";
    // A keyboard on the seat before any window maps: a window that maps before the seat has one
    // asks for its keyboard only later, and keys sent meanwhile are lost.
    seatKeyboard_.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("3600000")});
    ASSERT_TRUE(seatKeyboard_.waitForStarted(5'000));
    ASSERT_TRUE(pollUntil(seatHasKeyboard, 30'000)) << "wtype's keyboard never joined sway's seat";
  }

  void TearDown() override {
    if (app_ && app_->isRunning()) {
      EXPECT_TRUE(app_->quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app_->log());
    }
    app_.reset();
    seatKeyboard_.kill();
    seatKeyboard_.waitForFinished(5'000);
  }

  // The application as a returning user starts it on Wayland, up and taking commands.
  void launch(const QProcessEnvironment& extra = {}) {
    QProcessEnvironment wayland = extra;
    wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    app_ = std::make_unique<RunningApplication>(QStringList{}, wayland);
    ASSERT_TRUE(app_->waitForLine(swayAppStarted, 30'000).hasMatch()) << qPrintable(app_->log());
  }

  // Keys as a user types them, through a virtual keyboard of wtype's own; what they change is
  // waited for by the caller.
  static bool typeOnSway(const QStringList& keys) { return DesktopSession::run(QStringLiteral("wtype"), keys).ok; }

  // Runs `begin`, then expects a dictation to listen: the microphone taken and the start cue
  // heard, after which the null sink delivers what plays into it.
  void expectListeningAfter(const std::function<void()>& begin) {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    begin();
    ASSERT_TRUE(pollUntil(recording, 15'000)) << "no dictation started\n" << qPrintable(app_->log());
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }

  void speak() {
    const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("sway-sentence"));
    ASSERT_TRUE(speech) << "espeak-ng or sox could not make the sentence";
    const auto played = DesktopSession::playIntoMicrophone(*speech);
    ASSERT_TRUE(played.ok) << qPrintable(played.output);
  }

  QProcess seatKeyboard_;
  std::unique_ptr<RunningApplication> app_;
};

TEST_F(EndToEndSway, ANewUserFinishesTheFirstRunByKeysAndDictatesIntoATerminalWithTheCommands) {
  // The generated model is served by a loopback hub and is not on this computer yet.
  const QString modelPath = DesktopSession::generatedModel();
  QFile modelFile(modelPath);
  ASSERT_TRUE(modelFile.open(QIODevice::ReadOnly)) << qPrintable(modelPath);
  pellumar::testing::LoopbackHttpsServer server(modelFile.readAll());
  modelFile.close();
  ASSERT_TRUE(server.isListening());
  ASSERT_TRUE(pointCatalogueAt(server));
  ASSERT_TRUE(QFile::remove(modelPath));

  const auto speech = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("sway-first-run"));
  ASSERT_TRUE(speech.has_value());
  QProcessEnvironment wayland;
  wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  // Its windows on the accessibility bus, where the test sees when the first step takes keys.
  wayland.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  app_ = std::make_unique<RunningApplication>(QStringList{}, wayland, RunningApplication::Home::firstRun);
  RunningApplication& app = *app_;
  ASSERT_TRUE(pollUntil(swayShowsPellumarWindow, 30'000)) << "the first run did not open at launch\n" << qPrintable(app.log());
  ASSERT_TRUE(pollUntil(swayFocusesPellumarWindow, 30'000)) << "the first run's window took no focus\n" << qPrintable(app.log());
  // A key typed while the window first shows can be lost on a busy machine, with sway already
  // naming the window focused: the step takes Return once its window is the application's active
  // one and its Continue button can be pressed, as a screen reader is told.
  ASSERT_TRUE(pollUntil([] { return activeWindowHasEnabledButton(QStringLiteral("Pellumar"), QStringLiteral("Continue")); }, 60'000))
      << "the first run's welcome never took keys\n" << qPrintable(app.log());

  // Welcome; permissions (on Wayland: the accessibility bus and the virtual keyboard); shortcuts;
  // language: each Return moves the flow on once it is there.
  for (const FirstRunStep next : {FirstRunStep::permissions, FirstRunStep::shortcut, FirstRunStep::language, FirstRunStep::model}) {
    ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
    ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next)
                                       << " (the permissions step may not have let the user on)\n" << qPrintable(app.log());
  }
  // The engine step: the first card's download button, reached from the heading.
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Tab"), QStringLiteral("-k"), QStringLiteral("Tab"),
                          QStringLiteral("-k"), QStringLiteral("space")}));
  ASSERT_TRUE(pollUntil([&] { return QFileInfo(modelPath).size() == server.fileSize(); }, 90'000))
      << "the model was not downloaded\n" << qPrintable(app.log());
  ASSERT_TRUE(pollUntil([&] { return app.log().count(firstRunEnginePrepared) >= 1; }, 60'000)) << qPrintable(app.log());
  // Formatting (the rules), the overlay and the test.
  for (const FirstRunStep next : {FirstRunStep::formatting, FirstRunStep::hud, FirstRunStep::test}) {
    ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
    ASSERT_TRUE(firstRunReaches(next)) << "the flow did not move to step " << static_cast<int>(next) << "\n" << qPrintable(app.log());
  }
  ASSERT_TRUE(pollUntil([&] { return app.log().count(firstRunEnginePrepared) >= 2; }, 60'000)) << qPrintable(app.log());

  // The test dictation, started and stopped as the desktop's shortcut does it.
  {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0) << qPrintable(app.log());
    ASSERT_TRUE(pollUntil(recording, 15'000)) << "pellumar toggle started no test dictation\n" << qPrintable(app.log());
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  const auto took = app.waitForLine(firstRunTestTookText, 60'000);
  ASSERT_TRUE(took.hasMatch()) << "the test box got no text\n" << qPrintable(app.log());
  EXPECT_GT(took.captured(1).toInt(), 0);

  // "Start using Pellumar", once the test dictation has ended: until then the button takes no Return.
  ASSERT_TRUE(dictationEnded()) << "the test dictation never ended\n" << qPrintable(app.log());
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
  auto store = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
  ASSERT_TRUE(pollUntil([&] { return store->boolValue(OnboardingPreferences::completionKey).value_or(false); }, 30'000))
      << qPrintable(app.log());

  // A terminal in front, and a dictation into it.
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
  {
    SinkRecorder sink;
    ASSERT_TRUE(sink.isRecording());
    ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
    ASSERT_TRUE(pollUntil(recording, 15'000)) << "pellumar toggle started no dictation\n" << qPrintable(app.log());
    EXPECT_TRUE(sink.stopOnceACueIsHeard()) << "the start cue did not reach the sink";
  }
  ASSERT_TRUE(DesktopSession::playIntoMicrophone(*speech).ok);
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil([&] { return terminal.received().contains("quarterly report"); }, 60'000))
      << "typed into the terminal: \"" << terminal.received().toStdString() << "\"\n" << qPrintable(app.log());
  // The text alone: no Return (a raw terminal shows it as a carriage return).
  const QByteArray typed = terminal.received();
  EXPECT_FALSE(typed.contains('\r') || typed.contains('\n')) << typed.toStdString();
  EXPECT_FALSE(app.log().contains(QStringLiteral("links are off"))) << "the commands need no links";

  // A dictation cancelled while it listens inserts nothing: the user toggles again once the one
  // before has ended.
  ASSERT_TRUE(dictationEnded()) << "the dictation into the terminal never ended\n" << qPrintable(app.log());
  const qsizetype readyBefore = app.log().count(QStringLiteral("-> Ready"));
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil(recording, 15'000)) << qPrintable(app.log());
  ASSERT_EQ(runCommand(QStringLiteral("cancel")), 0);
  EXPECT_TRUE(pollUntil([&] { return !recording() && app.log().count(QStringLiteral("-> Ready")) > readyBefore; }, 30'000))
      << qPrintable(app.log());
  EXPECT_EQ(terminal.received(), typed) << "a cancelled dictation typed something";

  EXPECT_TRUE(app.quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app.log());
  // With the application gone, the command says so and fails.
  EXPECT_EQ(runCommand(QStringLiteral("toggle")), 1);
}

// A key held down on a virtual keyboard of wtype's own until release(): wtype presses it, then
// reads its standard input (typing nothing, as nothing comes) and lets the key go at its end.
class HeldKey {
 public:
  explicit HeldKey(const QString& keysym) {
    wtype_.start(QStringLiteral("wtype"), {QStringLiteral("-P"), keysym, QStringLiteral("-"), QStringLiteral("-p"), keysym});
  }
  ~HeldKey() { release(); }
  bool started() { return wtype_.waitForStarted(5'000); }
  bool release() {
    if (wtype_.state() == QProcess::NotRunning) return wtype_.exitStatus() == QProcess::NormalExit && wtype_.exitCode() == 0;
    wtype_.closeWriteChannel();
    if (wtype_.waitForFinished(10'000)) return wtype_.exitStatus() == QProcess::NormalExit && wtype_.exitCode() == 0;
    wtype_.kill();
    wtype_.waitForFinished();
    return false;
  }

 private:
  QProcess wtype_;
};

// The hold key as the Shortcuts page tells a sway user to bind it: the pair of lines, added to
// the running sway, start a dictation as the key goes down and stop it as it comes up, and the
// text is typed into the terminal in front. sway repeats a held key's binding unless told not
// to: the start runs once, however long the key is held.
TEST_F(EndToEndSway, TheHoldKeyPairTheShortcutsPageGivesDictatesIntoATerminal) {
  SwayCommandRelay relay{QStringLiteral(PELLUMAR_CLI_BINARY)};
  ASSERT_TRUE(relay.ready());
  const auto lines = app::DesktopHoldBinding::swayLines(HoldKeyChoices::defaultChoice);
  ASSERT_TRUE(lines.has_value());
  for (const QString& line : *lines) ASSERT_TRUE(relay.bind(line)) << qPrintable(line);
  const auto key = app::DesktopHoldBinding::keysymName(HoldKeyChoices::defaultChoice);
  ASSERT_TRUE(key.has_value());

  ASSERT_NO_FATAL_FAILURE(launch());
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";

  std::optional<HeldKey> held;
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([&] {
    held.emplace(*key);
    ASSERT_TRUE(held->started());
  }));
  ASSERT_NO_FATAL_FAILURE(speak());
  // Held well past sway's repeat delay by now (the cue and the sentence).
  ASSERT_TRUE(held->release());
  ASSERT_TRUE(pollUntil([&] { return terminal.received().contains("quarterly report"); }, 60'000))
      << "typed into the terminal: \"" << terminal.received().toStdString() << "\"\nran: "
      << qPrintable(relay.ran().join(u',')) << "\n" << qPrintable(app_->log());
  EXPECT_FALSE(terminal.received().contains('\r')) << "a Return came with the text";
  EXPECT_TRUE(pollUntil([&] { return !recording(); }, 10'000)) << "a dictation started again after the key came up";
  EXPECT_EQ(relay.ran().join(QStringLiteral(", ")).toStdString(), "start -> 0, stop -> 0");
}

// Runs sway commands through its IPC; whether each succeeded.
bool swayCommand(const QString& command) {
  const auto ran = DesktopSession::run(QStringLiteral("swaymsg"), {command});
  return ran.ok && !ran.output.contains(QLatin1String("\"success\": false"));
}

// What sway shows on all its outputs, in its layout's pixels, as its own screenshot tool reads it.
QImage swayScreenshot() {
  QProcess grim;
  grim.start(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
  if (!grim.waitForFinished(30'000) || grim.exitCode() != 0) return {};
  return QImage::fromData(grim.readAllStandardOutput(), "PPM").convertToFormat(QImage::Format_RGB32);
}

// sway's screen once two screenshots in a row agree (null if it never comes to rest): what the
// desktop shows before the overlay comes, with every window drawn where it went.
QImage swayScreenAtRest() {
  QImage before;
  QImage settled = swayScreenshot();
  const bool rested = pollUntil([&] {
    before = std::exchange(settled, swayScreenshot());
    return !before.isNull() && before == settled;
  }, 15'000);
  return rested ? before : QImage();
}

// The smallest rectangle holding every pixel that differs between two screenshots of one layout.
QRect changedArea(const QImage& before, const QImage& after) {
  if (before.size() != after.size() || before.isNull()) return {};
  QRect changed;
  for (int y = 0; y < after.height(); ++y) {
    const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    for (int x = 0; x < after.width(); ++x) {
      if (was[x] != now[x]) changed |= QRect(x, y, 1, 1);
    }
  }
  return changed;
}

// The overlay while a dictation listens, as sway shows it: a layer surface (no window in sway's
// tree) drawn at the top centre of the output the terminal in front is on, 8 points below its top
// edge and within the overlay's size in points (the output's pixels are sway's logical ones: Qt's
// scale counts on top), and the focus never leaves the terminal. Read from the compositor's own
// screenshots: what changed on screen when the overlay came. The desktop has a second output to
// the right of the first, and the terminal is moved from one to the other.
TEST_F(EndToEndSway, TheOverlaySitsAtTheTopCentreOfTheFocusedOutputAtEachScale) {
  ASSERT_TRUE(swayCommand(QStringLiteral("create_output")));
  // Both placed: sway arranges an output it was told nothing of again when another one moves.
  ASSERT_TRUE(swayCommand(QStringLiteral("output HEADLESS-2 resolution 1280x800 position 1280 0")));
  ASSERT_TRUE(swayCommand(QStringLiteral("output HEADLESS-1 position 0 0")));
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(QStringLiteral("QT_SCALE_FACTOR=%1").arg(scale).toStdString());
    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    ASSERT_NO_FATAL_FAILURE(launch(scaled));
    pellumar::testing::FootTerminal terminal;
    ASSERT_TRUE(terminal.started());
    auto windows = platform::makeTargetWindow();
    ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
    const auto terminalIsFocused = [&] {
      return findInSwayTree([&](const QJsonObject& node) {
        return node.value(QStringLiteral("pid")).toInteger() == terminal.processId() &&
               node.value(QStringLiteral("focused")).toBool();
      });
    };

    for (const QString& outputName : {QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2")}) {
      SCOPED_TRACE(outputName.toStdString());
      const QString criteria = QStringLiteral("[pid=%1]").arg(terminal.processId());
      ASSERT_TRUE(swayCommand(QStringLiteral("%1 move container to output %2").arg(criteria, outputName)));
      ASSERT_TRUE(swayCommand(QStringLiteral("%1 focus").arg(criteria)));
      std::optional<SwayNode> terminalNode;
      ASSERT_TRUE(pollUntil([&] {
        terminalNode = terminalIsFocused();
        return terminalNode && terminalNode->output.value(QStringLiteral("name")).toString() == outputName;
      }, 10'000)) << "the terminal did not move to " << qPrintable(outputName);
      const QJsonObject output = terminalNode->output.value(QStringLiteral("rect")).toObject();
      const int outputX = output.value(QStringLiteral("x")).toInt(), outputY = output.value(QStringLiteral("y")).toInt();
      const int outputWidth = output.value(QStringLiteral("width")).toInt();
      ASSERT_GT(outputWidth, 0);
      // The desktop at rest before the overlay comes: the terminal has drawn itself where it went.
      const QImage before = swayScreenAtRest();
      ASSERT_FALSE(before.isNull()) << "sway's screen never came to rest";

      ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
      ASSERT_TRUE(pollUntil(recording, 15'000)) << qPrintable(app_->log());
      // Drawn within the overlay's frame: the top edge, centred, its size in points times the scale.
      const int width = 420 * scale, height = 44 * scale;
      const QRect frame(outputX + (outputWidth - width) / 2, outputY + 8 * scale, width, height);
      QRect drawn;
      const auto inPlace = [&] {
        drawn = changedArea(before, swayScreenshot());
        if (drawn.isEmpty()) return false;
        const int centre = frame.x() + frame.width() / 2;
        return frame.adjusted(-1, -1, 1, 1).contains(drawn) && std::abs(drawn.center().x() - centre) <= 2 &&
               drawn.width() >= width / 3;
      };
      EXPECT_TRUE(pollUntil(inPlace, 15'000))
          << "the overlay drew at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height()
          << "; expected within " << frame.x() << "," << frame.y() << " " << width << "x" << height << "\n"
          << qPrintable(app_->log());
      const QString title = QString::fromLatin1(platform::overlayWindowTitle);
      EXPECT_FALSE(findInSwayTree([&](const QJsonObject& node) {
        return node.value(QStringLiteral("name")).toString() == title;
      })) << "the overlay is a window, not a layer surface";
      EXPECT_TRUE(terminalIsFocused().has_value()) << "the focus left the terminal";
      if (outputName == QStringLiteral("HEADLESS-1")) {
        // The picture of the overlay on sway, kept with the tests' other screenshots.
        const QString folder = qEnvironmentVariable("PELLUMAR_SHOTS_OUT");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
          (void)swayScreenshot().save(folder + QStringLiteral("/overlay-on-sway-%1x.png").arg(scale));
        }
      }

      ASSERT_EQ(runCommand(QStringLiteral("cancel")), 0);
      EXPECT_TRUE(pollUntil([] { return !recording(); }, 30'000)) << qPrintable(app_->log());
      // Gone before the next dictation shows it again.
      EXPECT_TRUE(pollUntil([&] { return changedArea(before, swayScreenshot()).isEmpty(); }, 10'000))
          << "the overlay stayed after the dictation";
    }
    EXPECT_TRUE(app_->quit(RunningApplication::unhurriedQuitMs)) << qPrintable(app_->log());
    app_.reset();
  }
}

// The overlay on an output sway scales by 2 (a high-density screen), with no scale of Qt's own:
// Qt's screen is half the output's pixels across, and the overlay's layer surface is drawn at the
// output's scale. Read from sway's own screenshot (one pixel a pixel of the output): the overlay at
// the top centre, 8 points down, and no larger than its frame of 420 × 44 points, that is twice as
// many pixels; a buffer of scale 1 would show it twice as large, past that frame.
TEST_F(EndToEndSway, OnAnOutputOfScaleTwoTheOverlayIsOfItsSizeInTheOutputsUnits) {
  ASSERT_TRUE(swayCommand(QStringLiteral("output HEADLESS-1 scale 2")));
  ASSERT_NO_FATAL_FAILURE(launch());
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
  const QImage before = swayScreenAtRest();
  ASSERT_FALSE(before.isNull()) << "sway's screen never came to rest";
  // The output is 640 × 400 points: its screenshot has two pixels a point.
  ASSERT_EQ(before.size(), QSize(1280, 800));

  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(pollUntil(recording, 15'000)) << qPrintable(app_->log());
  const int scale = 2, width = 420 * scale, height = 44 * scale;
  const QRect frame((before.width() - width) / 2, 8 * scale, width, height);
  QRect drawn;
  EXPECT_TRUE(pollUntil([&] {
    drawn = changedArea(before, swayScreenshot());
    return !drawn.isEmpty() && frame.adjusted(-1, -1, 1, 1).contains(drawn) &&
           std::abs(drawn.center().x() - before.width() / 2) <= 2 && drawn.width() >= width / 3;
  }, 15'000)) << "the overlay drew at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height()
              << "; expected within " << frame.x() << "," << frame.y() << " " << width << "x" << height << "\n"
              << qPrintable(app_->log());
  const QString folder = qEnvironmentVariable("PELLUMAR_SHOTS_OUT");
  if (!folder.isEmpty() && QDir().mkpath(folder)) {
    (void)swayScreenshot().save(folder + QStringLiteral("/overlay-on-sway-output-scale-2.png"));
  }
  ASSERT_EQ(runCommand(QStringLiteral("cancel")), 0);
  EXPECT_TRUE(pollUntil([] { return !recording(); }, 30'000)) << qPrintable(app_->log());
}

// The overlay's button clicked as a user would, through sway's seat (a virtual pointer: the
// headless seat has no device of its own): with no model on this computer a dictation ends in the
// error whose button opens the Models page, and the click on the layer surface reaches the scene,
// whose button opens the application's window. The button stands at the capsule's right end:
// 8 points of margin, 6 of room and 9 of spacing in from its edge, 112 wide, centred on its height.
TEST_F(EndToEndSway, AClickOnTheOverlaysButtonReachesTheApplication) {
  pellumar::testing::VirtualPointer pointer;
  ASSERT_TRUE(pointer.ready()) << "sway made no virtual pointer";
  const QSize layout(1280, 800);
  ASSERT_TRUE(pointer.moveTo(QPoint(10, 700), layout));
  QTemporaryDir noModel;
  ASSERT_TRUE(noModel.isValid());
  QProcessEnvironment withoutModel;
  withoutModel.insert(QStringLiteral("PELLUMAR_MODEL_PATH"), noModel.filePath(QStringLiteral("absent.bin")));
  ASSERT_NO_FATAL_FAILURE(launch(withoutModel));
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
  const QImage before = swayScreenAtRest();
  ASSERT_FALSE(before.isNull()) << "sway's screen never came to rest";
  ASSERT_EQ(before.size(), layout);
  ASSERT_FALSE(swayShowsPellumarWindow());

  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  // The error's capsule, once it stands still (it shows for four seconds).
  QRect capsule;
  QRect last;
  ASSERT_TRUE(pollUntil([&] {
    const QRect now = changedArea(before, swayScreenshot());
    const bool still = !now.isEmpty() && now == last && now.width() > 300;
    last = now;
    if (still) capsule = now;
    return still;
  }, 10'000)) << "no error came to rest on the overlay\n" << qPrintable(app_->log());
  ASSERT_FALSE(swayShowsPellumarWindow()) << "the window opened before the click";
  const QPoint button(capsule.x() + capsule.width() - 8 - 6 - 9 - 56, capsule.center().y());
  ASSERT_TRUE(pointer.moveTo(button, layout));
  ASSERT_TRUE(pointer.press(true));
  ASSERT_TRUE(pointer.press(false));
  EXPECT_TRUE(pollUntil(swayShowsPellumarWindow, 15'000))
      << "the click at " << button.x() << "," << button.y() << " on the capsule " << capsule.x() << "," << capsule.y()
      << " " << capsule.width() << "x" << capsule.height() << " opened no window\n"
      << qPrintable(app_->log());
}

// A dictation that waits for review, on sway: the overlay's review takes the keyboard, what is
// typed there is what is inserted, and Return inserts it into the terminal, which gets none of the
// keys typed into the review and has the keyboard again afterwards.
TEST_F(EndToEndSway, AReviewIsTypedIntoAndReturnInsertsTheEditedTextIntoTheTerminal) {
  Records::setBool(app::InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  pellumar::testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  auto windows = platform::makeTargetWindow();
  ASSERT_TRUE(terminal.waitUntilFocused(*windows)) << "the terminal never had the focus";
  ASSERT_NO_FATAL_FAILURE(expectListeningAfter([&] { ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0); }));
  ASSERT_NO_FATAL_FAILURE(speak());
  ASSERT_EQ(runCommand(QStringLiteral("toggle")), 0);
  ASSERT_TRUE(app_->waitForLine(reviewShown, 60'000).hasMatch()) << "no review came\n" << qPrintable(app_->log());
  ASSERT_TRUE(pollUntil([&] { return app_->log().contains(reviewTookTheKeyboard); }, 30'000))
      << "the review never had the keyboard\n" << qPrintable(app_->log());

  // To the end of the draft, and more words.
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("End"), QStringLiteral(" as agreed")}));
  ASSERT_TRUE(typeOnSway({QStringLiteral("-k"), QStringLiteral("Return")}));
  ASSERT_TRUE(pollUntil([&] { return terminal.received().contains("as agreed"); }, 60'000))
      << "typed into the terminal: \"" << terminal.received().toStdString() << "\"\n" << qPrintable(app_->log());
  const QByteArray typed = terminal.received();
  EXPECT_TRUE(typed.contains("quarterly report")) << typed.toStdString();
  EXPECT_FALSE(typed.contains('\r') || typed.contains('\n')) << "the review's Return reached the terminal";
  EXPECT_EQ(typed.count("as agreed"), 1) << typed.toStdString();

  // The terminal has the keyboard again.
  ASSERT_TRUE(typeOnSway({QStringLiteral("!")}));
  EXPECT_TRUE(pollUntil([&] { return terminal.received().endsWith("!"); }, 30'000))
      << "the terminal got \"" << terminal.received().toStdString() << "\" after the review";
}

}  // namespace
}  // namespace pellumar::endtoend
