#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <functional>

#include "dictation/support/DictationTestDoubles.h"
#include "flow/insertion/DesktopTextTarget.h"
#include "flow/insertion/DictationInsertion.h"
#include "flow/insertion/InsertionNotices.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "insertion/desktop/support/DesktopWindows.h"
#include "pellumar/core/insertion/InsertionHosts.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace pellumar::app::testing {
namespace {

// The insertion of a finished dictation as the application runs it: the desktop's own clipboard,
// XTest keyboard, AT-SPI and EWMH windows under one inserter, and the re-focus on real time.
struct DesktopInsertionRig {
  DesktopInsertionRig() {
    DictationInsertionHooks hooks;
    hooks.showNotice = [this](const QString& message) { notices.push_back(message); };
    hooks.showSuccess = [this] { ++successes; };
    // This test program shows no window of its own, so it is never the application in front.
    hooks.isApplicationActive = [] { return false; };
    hooks.isRunningProcess = [this](qint64 pid) { return desktop.thisApplication().isRunning(pid); };
    hooks.releaseOverlayFocus = [] { return false; };
    hooks.secureInputAdvice = [this] {
      const auto front = desktop.frontmostApplication();
      return InsertionNotices::secureInputAdvice(desktop.isSecureInputEnabled(), front ? front->name : std::nullopt);
    };
    pellumar::testing::setInert(hooks.takeVoiceEditMessage, hooks.watchPastedSpelling, hooks.stopPastedSpellingWatcher,
                                hooks.dictationDataChanged);
    insertion = std::make_unique<DictationInsertion>(
        DictationInsertion::Services{state, desktop.inserter(), desktop.windows(), history,
                                     defaults, TargetFocus::Clock::system(&context), QApplication::applicationPid()},
        hooks);
  }

  // Brings the window forward as the user would, and inserts as a dictation begun there.
  bool dictateInto(qint64 processId, const QString& text) {
    if (!bringToFront(*user, processId)) return false;
    const auto began = desktop.frontmostApplication();
    return began && began->processIdentifier == processId && paste(text, began->processIdentifier);
  }

  bool paste(const QString& text, std::optional<qint64> target) {
    bool done = false;
    insertion->pasteTranscript(text, std::nullopt, false, std::nullopt, target, behavior, [&] { done = true; });
    return pellumar::testing::waitUntil([&] { return done; }, 10000);
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  DesktopTextTarget desktop{DesktopTextTarget::forThisDesktop()};
  TemporaryHistoryAccess history;
  QObject context;
  ActiveDictationBehavior behavior;
  std::unique_ptr<DictationInsertion> insertion;
  std::unique_ptr<platform::TargetWindow> user = platform::makeTargetWindow();
  std::vector<QString> notices;
  int successes = 0;
};

const QString dictated = QStringLiteral("Meet me at noon, café?");

// What the xterm had received before a mark the user types into it now. The X server hands the
// xterm its keys in the order they came, and the shell in it writes each as it arrives, so a key
// sent to the xterm before the mark is in the file before it: what came before the mark is all
// that ever would. None when the mark did not arrive.
std::optional<QString> receivedBeforeAMark(DesktopInsertionRig& rig, const XtermWindow& xterm) {
  const QString mark = QStringLiteral("q");
  if (!bringToFront(*rig.user, xterm.processId())) return std::nullopt;
  if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), mark}) != 0) return std::nullopt;
  if (!pellumar::testing::waitUntil([&] { return xterm.received().endsWith(mark); }, 30'000)) return std::nullopt;
  return xterm.received().chopped(mark.size());
}

// Both directions: the window that had the focus when the dictation began gets the text, though
// the user moved the focus to the other window while speaking, and the other gets none of it.
TEST(TwoWindowInsertion, TheTextReachesTheWindowFocusedWhenTheDictationBegan) {
  REQUIRE_WINDOW_MANAGER();
  for (const bool intoTheLineEdit : {true, false}) {
    SCOPED_TRACE(intoTheLineEdit ? "line edit is the target" : "xterm is the target");
    DesktopInsertionRig rig;
    LineEditWindow lineEdit;
    XtermWindow xterm;
    ASSERT_TRUE(lineEdit.started());
    ASSERT_TRUE(xterm.started());
    const qint64 target = intoTheLineEdit ? lineEdit.processId() : xterm.processId();
    const qint64 other = intoTheLineEdit ? xterm.processId() : lineEdit.processId();

    ASSERT_TRUE(bringToFront(*rig.user, target));
    const auto began = rig.desktop.frontmostApplication();
    ASSERT_TRUE(began.has_value());
    ASSERT_EQ(began->processIdentifier, target);
    ASSERT_TRUE(bringToFront(*rig.user, other)) << "the user moves on while speaking";

    ASSERT_TRUE(rig.paste(dictated, began->processIdentifier));
    EXPECT_TRUE(rig.notices.empty()) << rig.notices.front().toStdString();
    EXPECT_EQ(rig.successes, 1);
    EXPECT_EQ(rig.user->frontmostProcess(), target);
    if (intoTheLineEdit) {
      EXPECT_TRUE(pellumar::testing::waitUntil([&] { return lineEdit.text() == dictated; }, 30'000))
          << lineEdit.text().toStdString();
      EXPECT_EQ(receivedBeforeAMark(rig, xterm), std::optional<QString>(QString()));
    } else {
      EXPECT_TRUE(pellumar::testing::waitUntil([&] { return xterm.received() == dictated; }, 30'000))
          << xterm.received().toStdString();
      EXPECT_EQ(lineEdit.text(), QString());
    }
  }
}

// The window the dictation began in is gone: the text waits on the clipboard, marked for
// clipboard histories to leave out, the notice says to paste it by hand, and the window in
// front now is left alone.
TEST(TwoWindowInsertion, WithoutItsWindowTheTextWaitsOnTheClipboard) {
  REQUIRE_WINDOW_MANAGER();
  DesktopInsertionRig rig;
  auto lineEdit = std::make_unique<LineEditWindow>();
  XtermWindow xterm;
  ASSERT_TRUE(lineEdit->started());
  ASSERT_TRUE(xterm.started());
  ASSERT_TRUE(bringToFront(*rig.user, lineEdit->processId()));
  const auto began = rig.desktop.frontmostApplication();
  ASSERT_TRUE(began.has_value());
  lineEdit.reset();
  ASSERT_TRUE(bringToFront(*rig.user, xterm.processId()));

  ASSERT_TRUE(rig.paste(dictated, began->processIdentifier));
  EXPECT_EQ(rig.notices, std::vector<QString>{InsertionNotices::targetUnreachable});
  EXPECT_EQ(rig.successes, 0);
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text(), dictated);
  for (const char* marker : {"org.nspasteboard.TransientType", "org.nspasteboard.ConcealedType",
                             "org.nspasteboard.AutoGeneratedType"}) {
    EXPECT_TRUE(data->hasFormat(QString::fromLatin1(marker))) << marker;
  }
  EXPECT_EQ(rig.user->frontmostProcess(), xterm.processId());
  EXPECT_EQ(receivedBeforeAMark(rig, xterm), std::optional<QString>(QString()));
}

bool setKeyboardLayout(const QString& layouts) {
  return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts}) == 0;
}

bool lockKeyboardGroup(unsigned int group) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool locked = XkbLockGroup(display, XkbUseCoreKbd, group);
  XSync(display, False);
  XCloseDisplay(display);
  return locked;
}

// The user switches the keyboard layout between two dictations: the next text is typed with the
// keys of the layout in force then, after a new keymap as after a switch to another group of the
// same keymap. "z" and "y" trade places between the US and the German layout.
TEST(TwoWindowInsertion, TheNextTextIsTypedInTheLayoutSwitchedTo) {
  REQUIRE_WINDOW_MANAGER();
  ASSERT_TRUE(setKeyboardLayout(QStringLiteral("us")));
  struct RestoreLayout {
    ~RestoreLayout() { setKeyboardLayout(QStringLiteral("us")); }
  } restore;
  DesktopInsertionRig rig;
  rig.desktop.observeKeyboardLayout();
  XtermWindow xterm;
  ASSERT_TRUE(xterm.started());
  ASSERT_TRUE(bringToFront(*rig.user, xterm.processId()));
  const auto keyForZ = [&] { return rig.desktop.layout().current().keyStrokes[QStringLiteral("z")].keyCode; };

  struct Switch {
    const char* what;
    std::function<bool()> perform;
  };
  QString expected;
  for (const Switch& change : {Switch{"a new keymap", [] { return setKeyboardLayout(QStringLiteral("de")); }},
                               Switch{"two groups, the first in force", [] { return setKeyboardLayout(QStringLiteral("us,de")); }},
                               Switch{"the second group chosen", [] { return lockKeyboardGroup(1); }}}) {
    SCOPED_TRACE(change.what);
    const quint16 before = keyForZ();
    ASSERT_TRUE(change.perform());
    // The layout is read again a moment after the change; the text then shows it was.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return keyForZ() != before; }, 30'000)) << "the layout never changed";
    ASSERT_TRUE(rig.paste(QStringLiteral("zy"), xterm.processId()));
    expected += QStringLiteral("zy");
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return xterm.received() == expected; }, 30'000))
        << xterm.received().toStdString();
    expected = xterm.received();
  }
}

// A shell in a terminal runs its line on a Return: no dictation runs a command there, whatever
// line breaks and control characters it holds. The text waits on the command line instead, and
// the shell's history holds only the line the user ran.
TEST(TwoWindowInsertion, ADictationIntoAShellRunsNoCommand) {
  REQUIRE_WINDOW_MANAGER();
  DesktopInsertionRig rig;
  BashXtermWindow shell;
  ASSERT_TRUE(shell.started());
  ASSERT_TRUE(bringToFront(*rig.user, shell.processId()));
  // The harness can tell: a line the user runs is run.
  shell.typeAndRun(QStringLiteral("touch by-the-user"));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return QFile::exists(shell.workFolder() + QStringLiteral("/by-the-user")); }, 30'000));

  struct Case {
    const char* name;
    QString dictated;
    QString onTheCommandLine;
  };
  const std::vector<Case> cases = {
      {"a trailing line break", QStringLiteral("touch ran-a\n"), QStringLiteral("touch ran-a")},
      {"two lines", QStringLiteral("echo one\ntouch ran-b\n"), QStringLiteral("echo one\ntouch ran-b")},
      {"control characters and a smuggled end mark", QStringLiteral("touch ran-c\x03\x1b[201~\r\ntouch ran-d\x04\x1a"),
       QStringLiteral("touch ran-c[201~\ntouch ran-d")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(rig.dictateInto(shell.processId(), row.dictated));
    EXPECT_TRUE(rig.notices.empty()) << rig.notices.front().toStdString();
    // The xterm fetches a paste from this process after the paste keys, so its text may reach the
    // shell after a key typed next. Asking while the command line is still empty clears nothing:
    // the line is read once it holds something, pasted whole (the paste comes bracketed), or not
    // at all if a line break ran it.
    std::optional<QString> line;
    pellumar::testing::waitUntil([&] { return (line = shell.tellLine()) != QString(); }, 30'000);
    EXPECT_EQ(line, row.onTheCommandLine);
  }
  // The shell answered the last question only after it had read, and run, all that came before
  // it.
  EXPECT_EQ(QDir(shell.workFolder()).entryList(QDir::Files), QStringList{QStringLiteral("by-the-user")});
  EXPECT_EQ(shell.history(), QStringLiteral("touch by-the-user\n"));
}

// An xterm told to take pastes pastes with Shift-Insert, which reads the primary selection: it
// gets the dictation, not what the user selected last, and the user's selection comes back.
TEST(TwoWindowInsertion, APasteIntoAnXtermInsertsTheDictationNotTheUsersSelection) {
  REQUIRE_WINDOW_MANAGER();
  DesktopInsertionRig rig;
  ASSERT_TRUE(InsertionPreferences::saveAppRules(
      InsertionAppRules({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::paste}}), rig.defaults));
  XtermWindow xterm;
  ASSERT_TRUE(xterm.started());
  QApplication::clipboard()->setText(QStringLiteral("what the user selected"), QClipboard::Selection);

  ASSERT_TRUE(rig.dictateInto(xterm.processId(), dictated));
  EXPECT_TRUE(rig.notices.empty()) << rig.notices.front().toStdString();
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return xterm.received() == dictated; }, 30'000))
      << xterm.received().toStdString();
  EXPECT_TRUE(pellumar::testing::waitUntil(
      [] { return QApplication::clipboard()->text(QClipboard::Selection) == QStringLiteral("what the user selected"); }, 30'000))
      << "the user's selection comes back";
}

// A password field takes no synthetic paste: the dictation stays on the clipboard for the user,
// after the time a restore would have taken it away.
TEST(TwoWindowInsertion, AfterAPasswordFieldTheClipboardHoldsTheDictation) {
  REQUIRE_WINDOW_MANAGER();
  DesktopInsertionRig rig;
  QApplication::clipboard()->setText(QStringLiteral("the user's copy"));
  LineEditWindow password({}, true, LineEditWindow::Kind::password);
  ASSERT_TRUE(password.started());

  ASSERT_TRUE(rig.dictateInto(password.processId(), dictated));
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_TRUE(rig.notices.front().startsWith(InsertionNotices::copiedPrefix)) << rig.notices.front().toStdString();
  // A duration: half as long again as the slowest restore of the user's copy would take.
  pellumar::testing::spinFor(int(InsertionHosts::slowRestoreDelay * 1500));
  EXPECT_EQ(QApplication::clipboard()->text(), dictated);
  EXPECT_EQ(password.text(), QString()) << "nothing typed or pasted into it";
}

}  // namespace
}  // namespace pellumar::app::testing
