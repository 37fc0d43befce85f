/*
 * Checks the shortcut settings from a bare model up to the live wiring. The first tests run the
 * model over a recording delegate: they begin a capture, feed it keys, modifiers, buttons or a
 * time-out, and compare the message, the chosen trigger and the calls the delegate received.
 * Further tests cover access requests and the ways a desktop can deliver the hold key. The last
 * group joins model, wiring, stores and a fake shortcut service, where a capture must withdraw the
 * live shortcuts and its end must bring them back, in X11 and Wayland sessions.
 */
#include "screens/shortcuts/ShortcutSettingsModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtGlobal>
#include <optional>
#include <vector>


#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "shell/triggers/ShortcutSettings.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

constexpr quint64 ctrl = HotKeyModifiers::controlFlag;
constexpr quint64 alt = HotKeyModifiers::optionFlag;
// These codes follow the model's own key numbering, not X's: the D key is 2 here, while its usual
// X key code is 40.
constexpr quint32 keyD = 2;
constexpr quint32 keyV = 9;
constexpr quint32 space = 49;
constexpr quint32 escape = 53;
constexpr quint32 rightControl = 62;
constexpr quint32 leftShift = 56;

// The model over a delegate that records what it was asked and accepts every shortcut.
struct Recorder {
  std::vector<bool> captureChanges;
  std::vector<std::pair<ShortcutKind, HotKeyConfiguration>> applied;
  std::vector<std::pair<bool, HoldKeyChoice>> holdApplied;
  std::vector<std::pair<bool, int>> mouseApplied;
  // Work is kept instead of run, so a test decides if and when the time-out comes, without waiting
  // for it.
  std::vector<std::function<void()>> scheduled;
  bool accessibility = true;
  int accessibilityRequests = 0;
  // What a request answers: how to allow Accessibility where it could open nothing.
  QString accessibilityAnswer;

  // The callbacks hold a pointer to this recorder, so it must outlive the model. Each test
  // declares it first.
  ShortcutSettingsModel::Delegate delegate() {
    ShortcutSettingsModel::Delegate delegate;
    delegate.applyShortcut = [this](ShortcutKind kind, const HotKeyConfiguration& shortcut) -> Status<HotKeyError> {
      applied.emplace_back(kind, shortcut);
      return Done{};
    };
    delegate.applyHoldToDictate = [this](bool enabled, HoldKeyChoice key) { holdApplied.emplace_back(enabled, key); };
    delegate.applyMouseTrigger = [this](bool enabled, MouseTrigger trigger) {
      mouseApplied.emplace_back(enabled, trigger.buttonNumber);
    };
    delegate.shortcutCaptureChanged = [this](bool capturing) { captureChanges.push_back(capturing); };
    delegate.isAccessibilityAllowed = [this] { return accessibility; };
    delegate.requestAccessibilityAccess = [this] {
      ++accessibilityRequests;
      return accessibilityAnswer;
    };
    delegate.schedule = [this](int delayMs, std::function<void()> work) {
      // Every delay asked for must be 10'000 milliseconds, the ten seconds a capture may wait; any
      // other value fails the test that caused it.
      EXPECT_EQ(delayMs, 10'000);
      scheduled.push_back(std::move(work));
    };
    return delegate;
  }
};

// One input of a capture table.
struct Input {
  enum Kind { keyDown, modifierChange, buttonDown, timeOut } kind;
  // Empty stands for a key press whose key has no known code. A modifier change must have a code,
  // since feed reads it without a check.
  std::optional<quint32> keyCode;
  quint64 flags = 0;
  bool isRepeat = false;
  int button = 0;
};

Input key(std::optional<quint32> code, quint64 flags = 0, bool repeat = false) {
  return {Input::keyDown, code, flags, repeat, 0};
}
Input modifier(quint32 code, quint64 flags) { return {Input::modifierChange, code, flags, false, 0}; }
Input button(int number) { return {Input::buttonDown, std::nullopt, 0, false, number}; }
Input timeout() { return {Input::timeOut, std::nullopt, 0, false, 0}; }

struct CaptureCase {
  const char* name;
  enum Capture { shortcut, holdKey, mouse } capture;
  std::vector<Input> inputs;
  // This also fixes the expected notifications: a capture that goes on has reported only its
  // start, one that ended has reported both start and end.
  bool stillCapturing;
  QString error;
  // The trigger afterwards: the dictation shortcut's text, the hold key's name or the button.
  QString result;
};

// Hands one input to the model the way the window or a timer would. The time-out case runs
// whatever the model scheduled, so it does nothing for a capture that scheduled no work.
void feed(ShortcutSettingsModel& model, Recorder& recorder, const Input& input) {
  switch (input.kind) {
    case Input::keyDown: model.keyPressed(input.keyCode, input.flags, input.isRepeat); break;
    case Input::modifierChange: model.modifiersChanged(*input.keyCode, input.flags); break;
    case Input::buttonDown: model.mouseButtonPressed(input.button); break;
    case Input::timeOut:
      for (auto& work : recorder.scheduled) work();
      break;
  }
}

TEST(ShortcutCapture, EachInputEndsOrContinuesTheCaptureWithThePartsMessage) {
  // A modifier event carries two bits, one for the exact key and one for the modifier in general.
  // The exact one lets the model tell right Control from left.
  const quint64 rightControlDown = HoldKeyChoices::deviceModifierFlag(HoldKeyChoice::rightControl) | ctrl;
  const quint64 leftShiftDown = HoldKeyChoices::deviceModifierFlag(HoldKeyChoice::leftShift) | HotKeyModifiers::shiftFlag;
  // A refused input ends the capture and leaves the old trigger, which is why so many results
  // repeat the starting value. A repeat is different: D repeated without a modifier would be
  // refused if it counted, but it is skipped, so the following Ctrl+Alt+D can still be taken.
  // Where Ctrl is released before D arrives, the flags sent with D decide, not the modifiers seen
  // earlier.
  const std::vector<CaptureCase> cases = {
      {"Escape ends without a message", CaptureCase::shortcut, {key(escape, ctrl)}, false, "", "Ctrl+Alt+Space"},
      {"no modifier is refused", CaptureCase::shortcut, {key(keyD)}, false, "Include Ctrl, Alt, Shift or Super.",
       "Ctrl+Alt+Space"},
      {"Caps Lock or Fn alone is no modifier", CaptureCase::shortcut, {key(keyD, HoldKeyChoices::functionFlag | 0x10000)},
       false, "Include Ctrl, Alt, Shift or Super.", "Ctrl+Alt+Space"},
      {"an unknown key is refused", CaptureCase::shortcut, {key(std::nullopt, ctrl | alt)}, false,
       "That key is not supported. Try another combination.", "Ctrl+Alt+Space"},
      {"a key without a label is refused", CaptureCase::shortcut, {key(105, ctrl)}, false,
       "That key is not supported. Try another combination.", "Ctrl+Alt+Space"},
      {"a repeat is ignored, the next press taken", CaptureCase::shortcut, {key(keyD, 0, true), key(keyD, ctrl | alt)},
       false, "", "Ctrl+Alt+D"},
      {"a repeat alone goes on", CaptureCase::shortcut, {key(keyD, ctrl, true)}, true, "", "Ctrl+Alt+Space"},
      {"a modifier released before the key leaves none", CaptureCase::shortcut,
       {modifier(59, ctrl), modifier(59, 0), key(keyD, 0)}, false, "Include Ctrl, Alt, Shift or Super.",
       "Ctrl+Alt+Space"},
      {"Ctrl+Alt+D is taken", CaptureCase::shortcut, {key(keyD, ctrl | alt)}, false, "", "Ctrl+Alt+D"},
      {"a right Control press is the hold key", CaptureCase::holdKey, {modifier(rightControl, rightControlDown)}, false,
       "", "Right Control"},
      {"a modifier released during hold capture goes on", CaptureCase::holdKey, {modifier(leftShift, 0)}, true, "",
       "Right Control"},
      {"a release then a press takes the press", CaptureCase::holdKey,
       {modifier(leftShift, 0), modifier(leftShift, leftShiftDown)}, false, "", "Left Shift"},
      {"a letter during hold capture is refused", CaptureCase::holdKey, {key(keyD)}, false,
       "Use a left or right Super, Alt, Ctrl or Shift key.", "Right Control"},
      {"Escape ends the hold capture", CaptureCase::holdKey, {key(escape)}, false, "", "Right Control"},
      {"the left button is not taken", CaptureCase::mouse, {button(0)}, true, "", "2"},
      {"the right button is not taken", CaptureCase::mouse, {button(1)}, true, "", "2"},
      {"the middle button is taken", CaptureCase::mouse, {button(2)}, false, "", "2"},
      {"a side button is taken", CaptureCase::mouse, {button(4)}, false, "", "4"},
      {"the time-out ends it with its message", CaptureCase::mouse, {timeout()}, false,
       ShortcutSettingsModel::mouseTimeoutMessage, "2"},
      {"a press after the time-out is ignored", CaptureCase::mouse, {timeout(), button(3)}, false,
       ShortcutSettingsModel::mouseTimeoutMessage, "2"},
      {"Escape ends the mouse capture", CaptureCase::mouse, {key(escape)}, false, "", "2"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Recorder recorder;
    // The starting hold key and button are set here, so the table can tell an unchanged trigger
    // from a new one. For the middle button the result is 2 either way, and the ended capture
    // shows that it was taken.
    ShortcutSettingsModel::Initial initial;
    initial.holdKey = HoldKeyChoice::rightControl;
    initial.mouseTrigger = MouseTrigger{2};
    ShortcutSettingsModel model(initial, recorder.delegate());
    switch (testCase.capture) {
      case CaptureCase::shortcut: model.beginShortcutCapture(ShortcutKind::dictation); break;
      case CaptureCase::holdKey: model.beginHoldKeyCapture(); break;
      case CaptureCase::mouse: model.beginMouseButtonCapture(); break;
    }
    for (const auto& input : testCase.inputs) feed(model, recorder, input);
    EXPECT_EQ(model.isCapturingAnyShortcut(), testCase.stillCapturing);
    EXPECT_EQ(model.shortcutError(), testCase.error);
    // Only the trigger the case tried to capture is compared, each in its own text form. The
    // button is compared by number, so button 4 reads "4".
    const QString result = testCase.capture == CaptureCase::shortcut ? model.dictationShortcut()
                           : testCase.capture == CaptureCase::holdKey ? model.holdKeyName()
                                                                      : QString::number(model.mouseTrigger().buttonNumber);
    EXPECT_EQ(result, testCase.result);
    // Once at the start, and once at the end when it ended.
    const std::vector<bool> expectedChanges =
        testCase.stillCapturing ? std::vector<bool>{true} : std::vector<bool>{true, false};
    // The whole list is compared, so a late input must not report a second end. A press on button
    // 3 after the time-out still leaves exactly one start and one end.
    EXPECT_EQ(recorder.captureChanges, expectedChanges);
  }
}

// The return value tells the caller whether the press was used up. Shortcut capture keeps presses
// from the window, so they do not also act on a control there; hold key capture lets them pass.
TEST(ShortcutCapture, AShortcutPressIsTakenFromTheWindowAndAHoldKeyPressIsNot) {
  Recorder recorder;
  ShortcutSettingsModel model({}, recorder.delegate());
  model.beginShortcutCapture(ShortcutKind::pasteLast);
  // Even an ignored repeat is used up, so holding a key down during the capture does not reach the
  // window.
  EXPECT_TRUE(model.keyPressed(keyD, 0, true));
  EXPECT_TRUE(model.keyPressed(keyV, ctrl | HotKeyModifiers::shiftFlag, false));
  ASSERT_EQ(recorder.applied.size(), 1u);
  EXPECT_EQ(recorder.applied[0].first, ShortcutKind::pasteLast);
  EXPECT_EQ(recorder.applied[0].second,
            (HotKeyConfiguration{keyV, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::shift()}, "V"}));
  EXPECT_EQ(model.pasteLastShortcut(), "Ctrl+Shift+V");

  model.beginHoldKeyCapture();
  EXPECT_FALSE(model.modifiersChanged(leftShift, 0));
  // The letter is refused and ends the capture, so the same press on the next line arrives with
  // none running.
  EXPECT_FALSE(model.keyPressed(keyD, 0, false));
  EXPECT_FALSE(model.keyPressed(keyD, 0, false)) << "nothing runs any more";
}

TEST(ShortcutCapture, ABeginWhileAnotherRunsChangesNothingAndCancelWhenIdleCallsNothing) {
  Recorder recorder;
  ShortcutSettingsModel model({}, recorder.delegate());
  // Nothing has begun yet, so there is no end to report.
  model.cancelShortcutCapture();
  EXPECT_TRUE(recorder.captureChanges.empty());
  model.beginShortcutCapture(ShortcutKind::dictation);
  model.beginHoldKeyCapture();
  model.beginMouseButtonCapture();
  model.beginShortcutCapture(ShortcutKind::editSelection);
  EXPECT_EQ(model.shortcutTarget(), ShortcutKind::dictation);
  EXPECT_FALSE(model.isCapturingHoldKey());
  EXPECT_FALSE(model.isCapturingMouseButton());
  // A mouse capture that had really begun would have scheduled its time-out, so the empty list
  // shows it was turned away before it did anything.
  EXPECT_TRUE(recorder.scheduled.empty());
  EXPECT_EQ(recorder.captureChanges, std::vector<bool>{true});
}

// The same call starts and cancels, depending on which tile is capturing. While one captures,
// another tile's name neither takes over nor ends it, and an empty target name means that none is
// running.
TEST(ShortcutCapture, PressingTheCapturingTileAgainCancelsAndAnotherTileDoesNothing) {
  Recorder recorder;
  ShortcutSettingsModel model({}, recorder.delegate());
  model.toggleCapture("nextLanguage");
  EXPECT_EQ(model.shortcutTargetName(), "nextLanguage");
  model.toggleCapture("dictation");
  EXPECT_EQ(model.shortcutTargetName(), "nextLanguage");
  model.toggleCapture("nextLanguage");
  EXPECT_EQ(model.shortcutTargetName(), "");
  EXPECT_EQ(recorder.captureChanges, (std::vector<bool>{true, false}));
}

TEST(ShortcutCapture, AMessageSetBeforeTheEndStaysAndANewCaptureClearsIt) {
  Recorder recorder;
  ShortcutSettingsModel model({}, recorder.delegate());
  model.beginShortcutCapture(ShortcutKind::dictation);
  // The missing modifier ends the capture here already, so the cancel that follows finds nothing
  // running and must not wipe the message.
  model.keyPressed(keyD, 0, false);
  model.cancelShortcutCapture();
  EXPECT_EQ(model.shortcutError(), ShortcutSettingsModel::missingModifierMessage);
  model.beginShortcutCapture(ShortcutKind::dictation);
  EXPECT_EQ(model.shortcutError(), "");
}

TEST(ShortcutCapture, CapturingAButtonWhileTheMouseTriggerIsOffTurnsItOn) {
  Recorder recorder;
  ShortcutSettingsModel model({}, recorder.delegate());
  model.beginMouseButtonCapture();
  model.mouseButtonPressed(3);
  EXPECT_TRUE(model.mouseTriggerEnabled());
  // The order matters: the new button is applied while the trigger is still off, and only then is
  // it switched on, so the old button is never live in between.
  EXPECT_EQ(recorder.mouseApplied, (std::vector<std::pair<bool, int>>{{false, 3}, {true, 3}}));
}

// The switch keeps what the user chose even though it cannot work yet, so it need not be pressed
// again once access is given. Each of the two switches makes its own request.
TEST(ShortcutCapture, TheHoldSwitchWithoutAccessibilityStaysOnAndAsksForIt) {
  Recorder recorder;
  recorder.accessibility = false;
  ShortcutSettingsModel model({}, recorder.delegate());
  model.setHoldToDictateEnabled(true);
  EXPECT_TRUE(model.holdToDictateEnabled());
  EXPECT_EQ(model.shortcutError(), ShortcutSettingsModel::holdNeedsAccessibilityMessage);
  EXPECT_EQ(recorder.accessibilityRequests, 1);
  model.setMouseTriggerEnabled(true);
  EXPECT_EQ(model.shortcutError(), ShortcutSettingsModel::mouseNeedsAccessibilityMessage);
  EXPECT_EQ(recorder.accessibilityRequests, 2);
}

// Allow Access where the desktop has no settings panel to open and asks nothing itself: the banner
// that was pressed says what to do instead, and a request that did open something adds nothing.
TEST(ShortcutCapture, AnAllowAccessThatCouldOpenNothingSaysHowInTheBanner) {
  Recorder recorder;
  recorder.accessibility = false;
  ShortcutSettingsModel model({}, recorder.delegate());
  const QString purpose = QStringLiteral("Allow Accessibility so the hold key works in every app.");
  // Before any request the banner gives only its purpose, with no hint after it.
  EXPECT_EQ(model.accessibilityBannerText(), purpose);
  // A request's answer is added to the purpose after a space. The text depends on state inside the
  // model, so a change signal has to follow, or a view would go on showing the old text.
  recorder.accessibilityAnswer = QStringLiteral("Turn on the desktop's accessibility support (the AT-SPI bus).");
  int changes = 0;
  QObject::connect(&model, &ShortcutSettingsModel::changed, [&changes] { ++changes; });
  model.requestAccessibilityAccess();
  EXPECT_EQ(model.accessibilityBannerText(), purpose + QStringLiteral(" Turn on the desktop's accessibility support (the AT-SPI bus)."));
  EXPECT_GE(changes, 1) << "the banner is told to read its text again";

  // An empty answer means the request needs no further words, so the hint from the request before
  // it must go.
  recorder.accessibilityAnswer.clear();
  model.requestAccessibilityAccess();
  EXPECT_EQ(model.accessibilityBannerText(), purpose) << "an answer of the desktop's own replaces the old hint";

  // Switching the hold key on asks too, and its answer is the banner's.
  recorder.accessibilityAnswer = QStringLiteral("Allow it in the desktop's settings.");
  model.setHoldToDictateEnabled(true);
  EXPECT_TRUE(model.holdKeyNeedsAccessibility());
  EXPECT_EQ(model.accessibilityBannerText(), purpose + QStringLiteral(" Allow it in the desktop's settings."));
}

// Two error texts are compared: the last one set, and the one the page shows. A refusal for want
// of access is left out of the second, because the banner already says it.
TEST(ShortcutCapture, ARefusalForWantOfAccessibilityIsLeftToTheAccessibilityBanner) {
  struct Case {
    const char* name;
    std::function<void(ShortcutSettingsModel&)> act;
    QString error;
    QString shown;
    // Tells whether the hold key's banner is due. The mouse switch alone does not raise it, since
    // the hold key is still off in that case.
    bool holdNeedsAccessibility;
  };
  const std::vector<Case> cases{
      {"a combination without a modifier",
       [](ShortcutSettingsModel& m) {
         m.beginShortcutCapture(ShortcutKind::dictation);
         m.keyPressed(keyD, 0, false);
       },
       ShortcutSettingsModel::missingModifierMessage, ShortcutSettingsModel::missingModifierMessage, false},
      {"the hold switch", [](ShortcutSettingsModel& m) { m.setHoldToDictateEnabled(true); },
       ShortcutSettingsModel::holdNeedsAccessibilityMessage, QString(), true},
      {"the mouse switch", [](ShortcutSettingsModel& m) { m.setMouseTriggerEnabled(true); },
       ShortcutSettingsModel::mouseNeedsAccessibilityMessage, QString(), false},
      {"a refusal after the hold switch",
       [](ShortcutSettingsModel& m) {
         // The later refusal replaces the earlier message, so it is shown, while the banner for
         // the hold key stays up beside it.
         m.setHoldToDictateEnabled(true);
         m.beginShortcutCapture(ShortcutKind::dictation);
         m.keyPressed(keyD, 0, false);
       },
       ShortcutSettingsModel::missingModifierMessage, ShortcutSettingsModel::missingModifierMessage, true},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    recorder.accessibility = false;
    ShortcutSettingsModel model({}, recorder.delegate());
    c.act(model);
    EXPECT_EQ(model.shortcutError(), c.error) << c.name;
    EXPECT_EQ(model.shownError(), c.shown) << c.name;
    EXPECT_EQ(model.holdKeyNeedsAccessibility(), c.holdNeedsAccessibility) << c.name;
    // Only an error that is shown holds up the first run's shortcut step: a refusal the banner
    // stands for kept Continue disabled after Accessibility was allowed.
    EXPECT_EQ(model.isSettled(), c.shown.isEmpty()) << c.name;
    // Allowed later: the banner goes, and the refusal it stood for is no longer true.
    recorder.accessibility = true;
    // No call tells the model about the new permission; it has to ask the delegate again when
    // read. The old refusal must not surface as an error once the banner that covered it is gone.
    EXPECT_FALSE(model.holdKeyNeedsAccessibility()) << c.name;
    EXPECT_EQ(model.shownError(), c.shown) << c.name;
  }
}

// The reset has to end the running capture as well, or the next key press could still replace the
// default just restored. The delegate hears exactly one change, with the switch still on, so
// beginning the capture applied nothing.
TEST(ShortcutCapture, TheHoldTilesDefaultStopsTheCaptureAndRestoresTheDefaultKey) {
  Recorder recorder;
  ShortcutSettingsModel::Initial initial;
  initial.holdKey = HoldKeyChoice::leftShift;
  initial.holdToDictateEnabled = true;
  ShortcutSettingsModel model(initial, recorder.delegate());
  model.beginHoldKeyCapture();
  model.resetHoldKey();
  EXPECT_FALSE(model.isCapturingAnyShortcut());
  EXPECT_EQ(model.holdKey(), HoldKeyChoices::defaultChoice);
  EXPECT_EQ(recorder.holdApplied, (std::vector<std::pair<bool, HoldKeyChoice>>{{true, HoldKeyChoices::defaultChoice}}));
}

// The model as the application wires it: the live shortcuts of a scripted shortcut service.
// The session the settings are made in decides whether the desktop lets them watch keys and
// buttons; each case names its own rather than taking the run's display.
enum class Session { x11, wayland };

// Where the desktop watches the keys, how the hold key comes to us decides the switch: the
// desktop's own shortcut makes it work (and needs no access to other windows), sway's bindsym
// pair leaves it off and gives the two lines for the chosen key, and with neither it stays off
// and says why.
TEST(ShortcutSettingsModelHoldRoute, TheDesktopsWayDecidesTheHoldSwitchAndItsWords) {
  struct Case {
    const char* name;
    DesktopHoldRoute route;
    HoldKeyChoice key;
    bool switchWorks;
    QString message;
  };
  // In sway's pair the first line starts dictation on the press and the second stops it on the
  // release, both naming the key as X does: right Control is Control_R, left Super is Super_L. Fn
  // gets no such pair, so even on sway the answer is the message that input cannot be watched.
  const Case cases[] = {
      {"the desktop's shortcut", DesktopHoldRoute::desktopShortcut, HoldKeyChoice::rightControl, true,
       ShortcutSettingsModel::holdShortcutMessage},
      {"sway's pair", DesktopHoldRoute::desktopBinding, HoldKeyChoice::rightControl, false,
       ShortcutSettingsModel::holdBindingMessage.arg(QStringLiteral("Right Control")) +
           QStringLiteral("\nbindsym --no-repeat Control_R exec pellumar start\nbindsym --release Control_R exec pellumar stop")},
      {"sway's pair, left Super", DesktopHoldRoute::desktopBinding, HoldKeyChoice::leftCommand, false,
       ShortcutSettingsModel::holdBindingMessage.arg(HoldKeyChoices::displayName(HoldKeyChoice::leftCommand)) +
           QStringLiteral("\nbindsym --no-repeat Super_L exec pellumar start\nbindsym --release Super_L exec pellumar stop")},
      {"sway, but Fn", DesktopHoldRoute::desktopBinding, HoldKeyChoice::function, false,
       ShortcutSettingsModel::inputWatchUnavailableMessage},
      {"neither", DesktopHoldRoute::none, HoldKeyChoice::rightControl, false,
       ShortcutSettingsModel::inputWatchUnavailableMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    recorder.accessibility = false;
    ShortcutSettingsModel::Initial initial;
    // Watching is ruled out in every case, so the route alone decides whether the switch works.
    initial.desktopLetsWatchInput = false;
    initial.holdKey = c.key;
    ShortcutSettingsModel model(initial, recorder.delegate());
    int changes = 0;
    QObject::connect(&model, &ShortcutSettingsModel::changed, [&] { ++changes; });
    model.setDesktopHoldRoute(c.route);
    // A new model given no route has nothing to announce; either of the others must tell views
    // once to read the switch and its message again.
    EXPECT_EQ(changes, c.route == DesktopHoldRoute::none ? 0 : 1);
    EXPECT_EQ(model.holdKeyAvailable(), c.switchWorks);
    EXPECT_EQ(model.inputWatchMessage(), c.message);
    model.setHoldToDictateEnabled(true);
    EXPECT_EQ(model.holdToDictateEnabled(), c.switchWorks);
    // A switch that cannot work must not reach the delegate, not even with a call that says off.
    EXPECT_EQ(recorder.holdApplied.size(), c.switchWorks ? 1u : 0u);
    EXPECT_EQ(recorder.accessibilityRequests, 0) << "the desktop's keys need no Accessibility";
    EXPECT_FALSE(model.holdKeyNeedsAccessibility());
    EXPECT_TRUE(model.shownError().isEmpty());
    EXPECT_FALSE(model.mouseTriggerEnabled());
    // The desktop's own shortcut can make the hold key work, yet it reports only the key bound to
    // it. Capturing a new key would need every key to be heard, so the capture is refused on all
    // routes.
    model.beginHoldKeyCapture();
    EXPECT_FALSE(model.isCapturingHoldKey()) << "nothing here could hear the key being captured";
  }
}

// The settings ask the desktop session's variables whether input can be watched, while other
// threads run: each case's process starts with its session (an X11 one unless it says Wayland).
PELLUMAR_CASE_STARTS_WITH("LiveShortcutSettingsTest.*", "XDG_SESSION_TYPE", "x11");
// The variable is taken away because one inherited from the run's own desktop could make an X11
// case look like Wayland.
PELLUMAR_CASE_STARTS_WITHOUT("LiveShortcutSettingsTest.*", "WAYLAND_DISPLAY");
// This pair names a single test and gives it Wayland values where the wildcard gives X11 ones. The
// test's name must match here exactly, and the test itself asserts that it got the session it
// needs.
PELLUMAR_CASE_STARTS_WITH("LiveShortcutSettingsTest.InAWaylandSessionTheHoldKeyAndMouseButtonStayOffAndACaptureStillHoldsPresses",
                          "XDG_SESSION_TYPE", "wayland");
PELLUMAR_CASE_STARTS_WITH("LiveShortcutSettingsTest.InAWaylandSessionTheHoldKeyAndMouseButtonStayOffAndACaptureStillHoldsPresses",
                          "WAYLAND_DISPLAY", "wayland-pellumar-test");

// Builds the settings over real wiring, with a fake shortcut service and in-memory stores in place
// of the desktop. The tests act through the model or press keys at the service, then read what is
// registered, saved or counted.
class LiveShortcutSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session is read from the environment, so a run that did not prepare it for this case
    // skips the test instead of judging the wrong session.
    PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
    session = platform::currentDesktopSession() == platform::DesktopSessionKind::wayland ? Session::wayland : Session::x11;
    build();
  }

  void build() {
    // The settings refer to the wiring, so they are let go before it.
    settings.reset();
    wiring.reset();
    ShortcutWiring::Actions actions;
    actions.toggleRecording = [this] { ++toggles; };
    // The wiring is built and configured before the settings exist, so this callback has to cope
    // with a null pointer. It then reports that no capture is running.
    actions.isCapturingAnyShortcut = [this] { return settings && settings->model().isCapturingAnyShortcut(); };
    pellumar::testing::setInert(actions.pasteLast, actions.toggleEditSelection, actions.selectNextLanguage,
                                actions.showError, actions.setShortcutError, actions.setShowsLanguageBadge,
                                actions.dictationShortcutChanged);
    wiring = std::make_unique<ShortcutWiring>(service, standard, identity, actions);
    wiring->configureHotKey();
    // The first callback answers an access request with an empty text, meaning no hint for the
    // banner, and both callbacks count their calls.
    ShortcutSettings::Settings heard{[this] {
                                       ++accessibilityRequests;
                                       return QString();
                                     },
                                     [this] { ++shortcutsHeard; }};
    pellumar::testing::setInert(heard.desktopCancelPressed, heard.desktopCancelShortcutBound);
    settings = std::make_unique<ShortcutSettings>(*wiring, nullptr, standard, nullptr, std::move(heard));
  }
  bool registered(quint32 keyCode, quint32 masks) const { return service->isRegistered(keyCode, masks); }
  // A capture under way holds the dictation shortcut back; once it is cancelled, the shortcut dictates.
  void expectPressesHeldBackUntilTheCaptureEnds() {
    service->press(space, controlOption);
    // A press may be delivered through Qt's event loop. Without running it, the zero below could
    // merely mean that the press had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 0);
    settings->model().cancelShortcutCapture();
    service->press(space, controlOption);
    QCoreApplication::processEvents();
    // One and not two: the press made during the capture is dropped, not kept and delivered after
    // it.
    EXPECT_EQ(toggles, 1);
  }

  // The service has its own modifier masks, separate from the flags the model receives. This value
  // and ctrl | alt stand for the same two keys.
  static constexpr quint32 controlOption = platform::HotKeyMasks::control | platform::HotKeyMasks::option;
  Session session = Session::x11;
  // The test and the wiring share this object, so a press made here reaches the shortcuts the
  // wiring registered.
  std::shared_ptr<platform::FakeGlobalHotKeys> service = std::make_shared<platform::FakeGlobalHotKeys>();
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  // Declared after the service and the stores and before the settings, so that destruction runs
  // the other way: settings first, then the wiring, then what both rely on.
  std::unique_ptr<ShortcutWiring> wiring;
  std::unique_ptr<ShortcutSettings> settings;
  int toggles = 0;
  int accessibilityRequests = 0;
  // How often the rest of the settings heard of an applied shortcut.
  int shortcutsHeard = 0;
};

TEST_F(LiveShortcutSettingsTest, ACaptureSuspendsTheLiveShortcutsAndCancelRestoresThem) {
  auto& model = settings->model();
  ASSERT_TRUE(registered(space, controlOption));
  model.beginShortcutCapture(ShortcutKind::dictation);
  EXPECT_FALSE(registered(space, controlOption));
  // Ctrl+Alt+V belongs to another of the shortcuts. It has to go too, or pressing it during the
  // capture would run its action instead of being captured.
  EXPECT_FALSE(registered(keyV, controlOption));
  model.cancelShortcutCapture();
  EXPECT_TRUE(registered(space, controlOption));
  EXPECT_TRUE(registered(keyV, controlOption));
  EXPECT_EQ(model.dictationShortcut(), "Ctrl+Alt+Space");
}

TEST_F(LiveShortcutSettingsTest, ACapturedShortcutReplacesTheLiveOneAndIsSaved) {
  auto& model = settings->model();
  model.beginShortcutCapture(ShortcutKind::dictation);
  model.keyPressed(keyD, ctrl | alt, false);
  EXPECT_TRUE(registered(keyD, controlOption));
  EXPECT_FALSE(registered(space, controlOption));
  EXPECT_TRUE(registered(keyV, controlOption)) << "the others are resumed";
  // The built-in default is what a load falls back to, so reading Ctrl+Alt+D shows that the new
  // shortcut was really stored.
  EXPECT_EQ(HotKeyPreferences::load(HotKeyPreferences::dictationKey, HotKeyConfiguration::dictationDefault(), standard),
            (HotKeyConfiguration{keyD, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::option()}, "D"}));
  EXPECT_EQ(shortcutsHeard, 1) << "the rest of the settings name the new shortcut";
  // Being registered is not enough: the press has to travel through the service and the wiring to
  // the dictation action.
  service->press(keyD, controlOption);
  QCoreApplication::processEvents();
  EXPECT_EQ(toggles, 1);
}

// Ctrl+Alt+V is already in use by another of the application's own shortcuts. The refusal must
// leave the model's text, the service's registration and the wiring's configuration all on the old
// shortcut, so the three cannot drift apart.
TEST_F(LiveShortcutSettingsTest, AShortcutEqualToAnotherOfTheFourIsRefusedAndTheOldOneKept) {
  auto& model = settings->model();
  model.beginShortcutCapture(ShortcutKind::dictation);
  model.keyPressed(keyV, ctrl | alt, false);
  EXPECT_EQ(model.shortcutError(), "Ctrl+Alt+V is unavailable. Choose another shortcut.");
  EXPECT_EQ(model.dictationShortcut(), "Ctrl+Alt+Space");
  EXPECT_EQ(shortcutsHeard, 0) << "a refused shortcut changes nothing the settings name";
  EXPECT_TRUE(registered(space, controlOption));
  EXPECT_EQ(wiring->configuration(ShortcutKind::dictation), HotKeyConfiguration::dictationDefault());
}

// Without input watching the hold key needs access: switching it on asks for it, as Allow Access does.
TEST_F(LiveShortcutSettingsTest, TheHoldKeyAndAllowAccessAskForAccessibility) {
  auto& model = settings->model();
  // This has to hold first, because the count below relies on a switch that finds access missing
  // and therefore asks for it.
  EXPECT_FALSE(model.accessibilityAllowed());
  model.setHoldToDictateEnabled(true);
  EXPECT_EQ(accessibilityRequests, 1);
  model.requestAccessibilityAccess();
  EXPECT_EQ(accessibilityRequests, 2);
}

// A Wayland desktop lets no application watch keys: the hold key stays off and asks for no access
// it could not use, no mouse button is captured, and a press during a shortcut's capture still
// starts no dictation.
TEST_F(LiveShortcutSettingsTest, InAWaylandSessionTheHoldKeyAndMouseButtonStayOffAndACaptureStillHoldsPresses) {
  ASSERT_EQ(session, Session::wayland) << "the case starts in a Wayland session";
  auto& model = settings->model();
  EXPECT_FALSE(model.inputWatchAvailable());
  model.setHoldToDictateEnabled(true);
  EXPECT_FALSE(model.holdToDictateEnabled());
  // The switch is refused before any request is made, unlike in an X11 session, where the same
  // call asks once.
  EXPECT_EQ(accessibilityRequests, 0);
  model.beginMouseButtonCapture();
  EXPECT_FALSE(model.isCapturingMouseButton());
  // The capture is for a different shortcut than the one pressed next, so dictation is held back
  // by any shortcut capture, not just its own.
  model.beginShortcutCapture(ShortcutKind::pasteLast);
  expectPressesHeldBackUntilTheCaptureEnds();
}

TEST_F(LiveShortcutSettingsTest, ACombinationAnotherProgramHoldsIsRefusedAndTheOldOneKept) {
  // The combination is free among the application's own shortcuts and taken only in the service,
  // so here the refusal comes from registering it. The user gets the same message as for a clash
  // between two of their own.
  service->takeByAnotherProgram(keyD, controlOption);
  auto& model = settings->model();
  model.beginShortcutCapture(ShortcutKind::dictation);
  model.keyPressed(keyD, ctrl | alt, false);
  EXPECT_EQ(model.shortcutError(), "Ctrl+Alt+D is unavailable. Choose another shortcut.");
  // The capture had withdrawn the old shortcut, so after the failed attempt it has to be
  // registered again.
  EXPECT_TRUE(registered(space, controlOption));
}

// Another shortcut is captured first, so the reset has something to undo. Without that step the
// default would be there whether or not the reset worked.
TEST_F(LiveShortcutSettingsTest, DefaultRestoresTheBuiltInShortcut) {
  auto& model = settings->model();
  model.beginShortcutCapture(ShortcutKind::editSelection);
  model.keyPressed(keyD, ctrl | HotKeyModifiers::shiftFlag, false);
  EXPECT_EQ(model.editSelectionShortcut(), "Ctrl+Shift+D");
  model.resetShortcut("editSelection");
  EXPECT_EQ(model.editSelectionShortcut(), "Ctrl+Alt+E");
  // Code 14 is the E key, so the default is live again in the service and not just restored as
  // text.
  EXPECT_TRUE(registered(14, controlOption));
}

// A mouse button capture waits for no key, yet it must hold the dictation shortcut back like a
// shortcut capture does. The case runs in an X11 session, since in a Wayland one this capture
// would not begin.
TEST_F(LiveShortcutSettingsTest, PressesDuringACaptureStartNoDictation) {
  auto& model = settings->model();
  model.beginMouseButtonCapture();
  expectPressesHeldBackUntilTheCaptureEnds();
}

}  // namespace
}  // namespace pellumar::app
