#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "pellumar/runtime/insertion/TargetFocus.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"

namespace pellumar {
namespace {

using Result = TextInserter::InsertResult;

// The real clipboard, keyboard, layout and window services on the X server; the accessibility
// bus is left out (no field is set through it here).
struct DesktopInserter {
  std::shared_ptr<platform::Pasteboard> pasteboard = platform::makePasteboard();
  std::shared_ptr<platform::KeyboardSynth> keyboard = platform::makeKeyboardSynth();
  platform::KeyboardLayout layout;
  std::shared_ptr<testing::FakeAccessibility> accessibilityService = std::make_shared<testing::FakeAccessibility>();
  testing::FakeAccessibility& accessibility = *accessibilityService;
  std::shared_ptr<platform::TargetWindow> windows = platform::makeTargetWindow();
  // This desktop's own reader of the user's copies, on an X connection of its own.
  std::unique_ptr<platform::CopiedTextReader> copies = platform::makeCopiedTextReader();
  std::unique_ptr<TextInserter> inserter;

  DesktopInserter() {
    accessibility.trusted = false;
    layout.refresh(*platform::makeKeyboardLayoutReader());
    inserter = std::make_unique<TextInserter>(
        TextInserterServices{pasteboard, keyboard, layout, accessibilityService, windows, *copies});
  }
  Result insert(const QString& text, const InsertionAppRules& rules) {
    return pellumar::testing::waitForResult(inserter->insert(text, false, true, rules));
  }
};

// The user's copy is on the clipboard once another application pastes it (xclip, while this
// process serves the selection): the X server has this process as the owner by then, and what it
// told of the change has come back.
void copyAsTheUser(const QString& text) {
  QApplication::clipboard()->setText(text);
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
  ASSERT_TRUE(xclip.waitForStarted(5'000));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10'000));
  ASSERT_EQ(QString::fromUtf8(xclip.readAllStandardOutput()), text);
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
}

bool clipboardHolds(const QString& text) {
  return pellumar::testing::waitUntil([&] { return QApplication::clipboard()->text() == text; }, 30'000);
}

const QString sample = QStringLiteral("Hi é 😀 नमस्ते");

TEST(InsertionDesktop, TheLayoutIsReadFromTheServer) {
  PELLUMAR_REQUIRE_X11();
  platform::KeyboardLayout layout;
  layout.refresh(*platform::makeKeyboardLayoutReader());
  const auto snapshot = layout.current();
  EXPECT_EQ(snapshot.keyStrokes.at(QStringLiteral("a")), (KeyStroke{0, false, false}));
  EXPECT_EQ(snapshot.keyStrokes.at(QStringLiteral("A")), (KeyStroke{0, true, false}));
  EXPECT_EQ(snapshot.keyStrokes.at(QStringLiteral("b")), (KeyStroke{11, false, false}));
  EXPECT_EQ(snapshot.labels.at(0), QStringLiteral("A"));
  EXPECT_EQ(layout.commandKey(QStringLiteral("v")), 9);
}

// A line edit of this process takes pasted and typed text, and the user's copy is back after the delay.
TEST(InsertionDesktop, ALineEditTakesPastedAndTypedText) {
  PELLUMAR_REQUIRE_X11();
  DesktopInserter desktop;
  ASSERT_FALSE(desktop.keyboard->unavailableReason().has_value());
  QLineEdit edit;
  edit.resize(400, 40);
  edit.show();
  edit.activateWindow();
  desktop.windows->requestActivation(QApplication::applicationPid());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return edit.hasFocus(); }, 30'000));
  const auto self = desktop.windows->activeApplication();
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->processId, QApplication::applicationPid());

  ASSERT_NO_FATAL_FAILURE(copyAsTheUser(QStringLiteral("the user's copy")));
  EXPECT_EQ(desktop.insert(sample, {}), Result::pasted);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return edit.text() == sample; }, 30'000)) << edit.text().toStdString();
  EXPECT_TRUE(clipboardHolds(QStringLiteral("the user's copy")));

  edit.clear();
  const InsertionAppRules typeHere({{*self->applicationId, QStringLiteral("tests"), InsertionMethod::type}});
  EXPECT_EQ(desktop.insert(sample, typeHere), Result::pasted);
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return edit.text() == sample; }, 30'000)) << qPrintable(edit.text());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's copy"));
}

// An xterm, in its own process, takes typed text and (told to paste the clipboard) pasted text.
TEST(InsertionDesktop, AnXtermTakesTypedAndPastedText) {
  PELLUMAR_REQUIRE_X11();
  const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
  if (xterm.isEmpty()) GTEST_SKIP() << "xterm is not installed (scripts/setup installs it)";
  QTemporaryDir folder;
  const QString received = folder.filePath(QStringLiteral("received"));
  QProcess terminal;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  terminal.setProcessEnvironment(environment);
  terminal.start(xterm, {QStringLiteral("-u8"), QStringLiteral("-xrm"), QStringLiteral("XTerm*selectToClipboard: true"),
                         QStringLiteral("-e"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                         QStringLiteral("stty -icanon min 1; exec cat > '%1'").arg(received)});
  ASSERT_TRUE(terminal.waitForStarted());
  DesktopInserter desktop;
  const qint64 pid = terminal.processId();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return desktop.windows->application(pid).has_value(); }, 30'000));
  EXPECT_EQ(desktop.windows->application(pid)->applicationId, QStringLiteral("XTerm"));

  QObject context;
  const bool focused = pellumar::testing::waitForResult(TargetFocus::restore(
      pid, 1.5, false, 40, [&] { return desktop.windows->frontmostProcess(); },
      [&](qint64 target) { desktop.windows->requestActivation(target); }, std::stop_token(), &context));
  ASSERT_TRUE(focused);

  // Typed: the xterm is a typing host of its own accord. A line break at the end would run the
  // shell's line: it never arrives, typed or pasted.
  EXPECT_EQ(desktop.insert(sample + QStringLiteral("\n"), {}), Result::pasted);
  const auto receivedText = [&] {
    QFile file(received);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return receivedText() == sample; }, 30'000))
      << receivedText().toStdString();

  // Pasted with its own paste keys.
  ASSERT_NO_FATAL_FAILURE(copyAsTheUser(QStringLiteral("the user's copy")));
  const InsertionAppRules paste({{QStringLiteral("XTerm"), QStringLiteral("XTerm"), InsertionMethod::paste}});
  EXPECT_EQ(desktop.insert(QStringLiteral("pasted é\n"), paste), Result::pasted);
  EXPECT_TRUE(pellumar::testing::waitUntil(
      [&] { return receivedText() == sample + QStringLiteral("pasted é"); }, 5000))
      << receivedText().toStdString();
  EXPECT_TRUE(clipboardHolds(QStringLiteral("the user's copy")));
  terminal.kill();
  terminal.waitForFinished();
}

}  // namespace
}  // namespace pellumar
