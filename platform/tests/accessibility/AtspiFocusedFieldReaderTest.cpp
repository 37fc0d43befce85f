/*
 * Runs the accessibility reader against a real window in another process and compares what it
 * reads with what the window was told to show. Each case starts the window, focuses a field by
 * command and polls the reader until a reading meets the case's condition. An "ok" to a focus
 * command says only that the window has moved its focus, not that the reader sees it yet, hence
 * the polling.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QThread>

#include "accessibility/AccessibleWindowProcess.h"
#include "pellumar/core/insertion/TextBeforeCaret.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/RequireX11.h"

namespace pellumar::platform {
namespace {

using namespace std::chrono_literals;

class AtspiFocusedFieldReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PELLUMAR_REQUIRE_X11();
    // A skip in SetUp also keeps the case's body from running, so no window is started.
    if (!qEnvironmentVariableIsEmpty("PELLUMAR_NO_ACCESSIBILITY_BUS")) {
      GTEST_SKIP() << "no accessibility bus could be started: " << qEnvironmentVariable("PELLUMAR_NO_ACCESSIBILITY_BUS").toStdString();
    }
  }

  // Reads until the focused field is the one the window was told to focus (the bridge and the
  // focus take a moment to settle after a command), or until a deadline no loaded machine meets:
  // then the last reading, for the case to report.
  static FocusedFieldSnapshot readUntil(FocusedFieldReader& reader, qint64 pid,
                                        const std::function<bool(const FocusedFieldSnapshot&)>& settled) {
    const QDeadlineTimer deadline(60'000);
    // The first read comes before any look at the deadline, so there is always a real reading to
    // return. The deadline is checked between reads only and does not cut one short.
    FocusedFieldSnapshot snapshot = reader.read(pid);
    while (!settled(snapshot) && !deadline.hasExpired()) {
      QThread::msleep(10);
      snapshot = reader.read(pid);
    }
    return snapshot;
  }
};

// Characters outside the BMP make UTF-16 positions and character counts differ: "middle" starts at
// position 1407 (6 + 700 * 2 + 1), but only 707 characters precede it. An offset taken in the
// wrong unit therefore shows up in the compared text.
QString longText() {
  QString text = QStringLiteral("start ");
  for (int i = 0; i < 700; ++i) text += QStringLiteral("\U0001F600");
  text += QStringLiteral(" middle ");
  for (int i = 0; i < 400; ++i) text += QStringLiteral("\u00E9");
  return text + QStringLiteral(" end");
}

TEST_F(AtspiFocusedFieldReaderTest, ALineEditGivesItsTextBeforeTheCaretAndItsSelection) {
  const QString text = longText();
  AccessibleWindowProcess window(text);
  ASSERT_TRUE(window.ready());
  const auto reader = createAtspiFocusedFieldReader();

  ASSERT_TRUE(window.command("focus-entry " + QByteArray::number(text.size()) + " 0"));
  const FocusedFieldSnapshot atEnd =
      readUntil(*reader, window.processId(), [](const FocusedFieldSnapshot& s) { return s.traits.role.has_value(); });
  EXPECT_EQ(atEnd.traits.role, QStringLiteral("AXTextField"));
  EXPECT_EQ(atEnd.traits.textBeforeCursor.size(), FocusedFieldSnapshot::contextLimit);
  EXPECT_EQ(atEnd.traits.textBeforeCursor, TextBeforeCaret::window(text, text.size(), FocusedFieldSnapshot::contextLimit));
  EXPECT_TRUE(atEnd.selectedText.isEmpty());
  EXPECT_EQ(atEnd.windowTitle, QStringLiteral("Reader Test Window"));

  const qsizetype middle = text.indexOf(QStringLiteral("middle"));
  ASSERT_TRUE(window.command("focus-entry " + QByteArray::number(middle) + " 6"));
  // The role would not do as the condition here: the reading before this command had one too, so a
  // stale snapshot could pass. Only the new command makes a selection.
  const FocusedFieldSnapshot selected = readUntil(
      *reader, window.processId(), [](const FocusedFieldSnapshot& s) { return !s.selectedText.isEmpty(); });
  EXPECT_EQ(selected.selectedText, QStringLiteral("middle"));
  // The context ends where the selection starts, so the selected word is not part of it.
  EXPECT_EQ(selected.traits.textBeforeCursor, text.left(middle).right(FocusedFieldSnapshot::contextLimit));
}

TEST_F(AtspiFocusedFieldReaderTest, APasswordFieldGivesTheEmptySnapshot) {
  AccessibleWindowProcess window(QStringLiteral("visible words"));
  ASSERT_TRUE(window.ready());
  const auto reader = createAtspiFocusedFieldReader();
  ASSERT_TRUE(window.command("focus-entry 7 0"));
  const FocusedFieldSnapshot entry = readUntil(*reader, window.processId(), [](const FocusedFieldSnapshot& s) {
    return s.traits.textBeforeCursor == u"visible";
  });
  // A reader that finds nothing also gives the empty snapshot, so the check on the password field
  // means something only once this window has been read with success.
  ASSERT_EQ(entry.traits.textBeforeCursor, QStringLiteral("visible")) << "the entry must be readable first";

  ASSERT_TRUE(window.command("focus-secret"));
  const FocusedFieldSnapshot secret = readUntil(*reader, window.processId(), [](const FocusedFieldSnapshot& s) {
    return s == FocusedFieldSnapshot::empty();
  });
  EXPECT_EQ(secret, FocusedFieldSnapshot::empty());

  // The window's texts: its title and the entry, nothing of the password field.
  const WindowContext context = reader->readWindowContext(window.processId(), 600, 6000);
  EXPECT_EQ(context.texts, (QStringList{QStringLiteral("Reader Test Window"), QStringLiteral("visible words")}));
}

TEST_F(AtspiFocusedFieldReaderTest, AnApplicationThatStopsAnsweringIsCutAtTheTimeout) {
  AccessibleWindowProcess window(QStringLiteral("some words"));
  ASSERT_TRUE(window.ready());
  const auto reader = createAtspiFocusedFieldReader(300ms);
  ASSERT_TRUE(window.command("focus-entry 4 0"));
  // Shows that the reader reaches this entry within its 300 ms timeout while the window answers,
  // so the empty snapshot below comes from the freeze.
  ASSERT_EQ(readUntil(*reader, window.processId(),
                      [](const FocusedFieldSnapshot& s) { return s.traits.textBeforeCursor == u"some"; })
                .traits.textBeforeCursor,
            QStringLiteral("some"));

  // The window answers "ok" before it goes to sleep, so the command returns at once and the read
  // below meets a main thread already stopped or about to stop.
  ASSERT_TRUE(window.command("freeze 60000"));
  QElapsedTimer clock;
  clock.start();
  const FocusedFieldSnapshot frozen = reader->read(window.processId());
  const qint64 took = clock.elapsed();
  EXPECT_EQ(frozen, FocusedFieldSnapshot::empty());
  // A few calls of 300 ms at most; a read that waited for the window would take its whole minute,
  // so a loaded machine's slowness cannot be mistaken for the fault.
  EXPECT_LT(took, 20'000) << "the read took " << took << " ms";
}

}  // namespace
}  // namespace pellumar::platform
