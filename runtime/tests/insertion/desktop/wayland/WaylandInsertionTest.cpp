#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fixtures/FootTerminal.h"

namespace pellumar {
namespace {

using Result = TextInserter::InsertResult;

// The inserter with the services this Wayland desktop hands out (the virtual keyboard, data
// control, sway's focused window); the accessibility bus is left out.
struct WaylandInserter {
  std::shared_ptr<platform::Pasteboard> pasteboard = platform::makePasteboard();
  std::shared_ptr<platform::Pasteboard> primarySelection = platform::makePrimarySelection();
  std::shared_ptr<platform::KeyboardSynth> keyboard = platform::makeKeyboardSynth();
  platform::KeyboardLayout layout;
  std::shared_ptr<testing::FakeAccessibility> accessibilityService = std::make_shared<testing::FakeAccessibility>();
  testing::FakeAccessibility& accessibility = *accessibilityService;
  std::shared_ptr<platform::TargetWindow> windows = platform::makeTargetWindow();
  // This desktop's own reader of the user's copies, on a compositor connection of its own.
  std::unique_ptr<platform::CopiedTextReader> copies = platform::makeCopiedTextReader();
  std::unique_ptr<TextInserter> inserter;

  WaylandInserter() {
    accessibility.trusted = false;
    layout.refresh(*platform::makeKeyboardLayoutReader());
    inserter = std::make_unique<TextInserter>(TextInserterServices{pasteboard, keyboard, layout, accessibilityService,
                                                                   windows, *copies, primarySelection});
  }
  Result insert(const QString& text, const InsertionAppRules& rules) {
    return testing::waitForResult(inserter->insert(text, false, true, rules));
  }
  // A key of our own after the insertion: once it is there, whatever the insertion sent is too.
  bool typeMark() { return keyboard->post({{7, true, 0}, {7, false, 0}}); }
};

// Another application's hold on the seat's clipboard: the user's own copies.
std::unique_ptr<platform::Pasteboard> theUsersClipboard() {
  auto pasteboard = platform::makePasteboard();
  return pasteboard;
}

bool holdsText(platform::Pasteboard& pasteboard, const QByteArray& text) {
  for (const auto& item : pasteboard.items()) {
    for (const auto& [mime, bytes] : item) {
      if (mime.startsWith(QLatin1String("text/plain")) && bytes == text) return true;
    }
  }
  return false;
}

struct TerminalCase {
  const char* why;
  InsertionMethod method;
  const char* dictated;
  QByteArray arrives;
};

// foot is a terminal: a line break at the end of a dictation is dropped, and one inside it goes
// in as a bracketed paste with the Return a pasting terminal sends, so no line runs as a command
// whether the text is typed or pasted.
TEST(WaylandInsertion, TypesAndPastesIntoATerminalAndNoLineBreakRunsACommand) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  // The keyboard comes before the window: see the virtual keyboard's own tests.
  WaylandInserter desktop;
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_FALSE(desktop.keyboard->unavailableReason().has_value()) << desktop.keyboard->unavailableReason()->toStdString();
  ASSERT_TRUE(terminal.waitUntilFocused(*desktop.windows));
  ASSERT_EQ(desktop.windows->activeApplication()->applicationId, QStringLiteral("foot"));

  const TerminalCase cases[] = {
      {"typed, a trailing line break", InsertionMethod::type, "echo typed \u00e9\n", "echo typed \xc3\xa9"},
      {"typed, a line break inside", InsertionMethod::type, "echo one\necho two",
       "\x1b[200~echo one\recho two\x1b[201~"},
      {"typed, only line breaks", InsertionMethod::type, "\n\n", ""},
      {"pasted, a trailing line break", InsertionMethod::paste, "echo pasted \U0001F600\n",
       "echo pasted \xf0\x9f\x98\x80"},
  };
  QByteArray expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const InsertionAppRules rules({{QStringLiteral("foot"), QStringLiteral("foot"), c.method}});
    ASSERT_EQ(desktop.insert(QString::fromUtf8(c.dictated), rules), Result::pasted);
    expected += c.arrives;
    ASSERT_TRUE(terminal.waitForReceived(expected)) << terminal.received().toStdString();
    ASSERT_TRUE(desktop.typeMark());
    expected += "x";
    ASSERT_TRUE(terminal.waitForReceived(expected)) << terminal.received().toStdString();
  }
}

// The paste goes through the clipboard, and the user's copy is back once the terminal has read it.
TEST(WaylandInsertion, PastesThroughTheClipboardAndGivesTheUsersCopyBack) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  WaylandInserter desktop;
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*desktop.windows));
  auto user = theUsersClipboard();
  ASSERT_TRUE(platform::copyPlainText(*user, QStringLiteral("the user's copy")));
  ASSERT_TRUE(testing::waitUntil([&] { return holdsText(*desktop.pasteboard, "the user's copy"); }, 10'000));

  const InsertionAppRules paste({{QStringLiteral("foot"), QStringLiteral("foot"), InsertionMethod::paste}});
  ASSERT_EQ(desktop.insert(QStringLiteral("pasted caf\u00e9"), paste), Result::pasted);
  EXPECT_TRUE(terminal.waitForReceived("pasted caf\xc3\xa9")) << terminal.received().toStdString();
  EXPECT_TRUE(testing::waitUntil([&] { return holdsText(*user, "the user's copy"); }, 10'000));
  // The dictated text is not left behind for another application to paste.
  EXPECT_FALSE(holdsText(*user, "pasted caf\xc3\xa9"));
}

// A Qt Quick line edit on Qt's Wayland platform, in a process of its own: it takes typed text
// through our keymap, and pasted text from the clipboard data control set, and the user's copy
// comes back.
TEST(WaylandInsertion, AQtQuickLineEditTakesTypedAndPastedText) {
  PELLUMAR_REQUIRE_SWAY();
  WaylandInserter desktop;
  QTemporaryDir folder;
  const QString received = folder.filePath(QStringLiteral("received"));
  QProcess window;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  window.setProcessEnvironment(environment);
  window.start(QStringLiteral(PELLUMAR_QUICK_LINE_EDIT_WINDOW), {received});
  ASSERT_TRUE(window.waitForStarted());
  ASSERT_TRUE(testing::waitUntil([&] { return desktop.windows->frontmostProcess() == window.processId(); }, 30'000))
      << window.readAllStandardError().toStdString();
  ASSERT_TRUE(testing::waitUntil([&] { return QFile::exists(received + QStringLiteral(".ready")); }, 30'000))
      << "the window never had the keyboard focus in its edit";
  const auto target = desktop.windows->activeApplication();
  ASSERT_TRUE(target && target->applicationId);
  const auto text = [&] {
    QFile file(received);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };

  const QString typed = QStringLiteral("Typed: Hello, W\u00f6rld (1+1=2) \U0001F600");
  const InsertionAppRules typeHere({{*target->applicationId, QStringLiteral("tests"), InsertionMethod::type}});
  ASSERT_EQ(desktop.insert(typed, typeHere), Result::pasted);
  EXPECT_TRUE(testing::waitUntil([&] { return text() == typed; }, 30'000)) << text().toStdString();

  auto user = theUsersClipboard();
  ASSERT_TRUE(platform::copyPlainText(*user, QStringLiteral("the user's copy")));
  ASSERT_TRUE(testing::waitUntil([&] { return holdsText(*desktop.pasteboard, "the user's copy"); }, 10'000));
  ASSERT_EQ(desktop.insert(QStringLiteral(" pasted \u00e9"), {}), Result::pasted);
  EXPECT_TRUE(testing::waitUntil([&] { return text() == typed + QStringLiteral(" pasted \u00e9"); }, 30'000))
      << text().toStdString();
  EXPECT_TRUE(testing::waitUntil([&] { return holdsText(*user, "the user's copy"); }, 10'000));
  window.kill();
  window.waitForFinished();
}

}  // namespace
}  // namespace pellumar
