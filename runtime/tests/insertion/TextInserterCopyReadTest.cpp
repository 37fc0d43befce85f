#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>
#include <vector>

#include "insertion/InserterFixture.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using namespace inserter_test;
using Kind = platform::WholeCopy::Kind;

constexpr int longWaitMs = 30'000;
const Item newer{{QStringLiteral("text/plain"), QByteArray("newer")}};
const Item newest{{QStringLiteral("text/plain"), QByteArray("newest")}};

// The reads of the user's copies are held until the test answers them, as an owner slow to hand
// its copy over holds them; the clipboard's text is noted at each paste key.
struct HeldReadFixture : InserterFixture {
  std::vector<std::optional<QString>> textAtThePasteKey;

  void SetUp() override {
    InserterFixture::SetUp();
    textAtThePasteKey.clear();
    parts->copies.holdWholeReads();
    parts->keyboard.onPost = [this](const std::vector<platform::SyntheticKeyEvent>& events) {
      if (events.size() > 1 && events[1].down) textAtThePasteKey.push_back(parts->pasteboard.text());
    };
  }
  bool waitForHeldReads(int count) {
    return pellumar::testing::waitUntil([&] { return parts->copies.heldWholeReads() == count; }, longWaitMs);
  }
  // Answers the read held now, and waits until the next one is held or the insertion has ended.
  void answer(const QFuture<Result>& future, int heldAfter = 0) {
    parts->copies.answerOldestWhole();
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] { return future.isFinished() || parts->copies.heldWholeReads() > heldAfter; }, longWaitMs));
  }
};

// While the user's copy is read the window goes on: its timers tick, nothing is written or pasted
// yet; once the read answers the paste goes on, and the copy comes back after it.
TEST_F(HeldReadFixture, TheWindowTurnsWhileTheUsersCopyIsReadAndThePasteGoesOnAfter) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(1);
  const int writesBefore = parts->pasteboard.writes();
  auto future = parts->inserter.insert(QStringLiteral("dictated"), false, true, {});
  ASSERT_TRUE(waitForHeldReads(1)) << "the copy is read by the reader, not by the main thread";
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return ticks >= 5; }, longWaitMs)) << "the event loop turns";
  EXPECT_FALSE(future.isFinished());
  EXPECT_EQ(parts->pasteboard.writes(), writesBefore) << "nothing replaces the copy before it is read";
  EXPECT_TRUE(parts->keyboard.postings().empty());

  answer(future);
  EXPECT_EQ(pellumar::testing::waitForResult(future), Result::pasted);
  EXPECT_EQ(textAtThePasteKey, (std::vector<std::optional<QString>>{QStringLiteral("dictated")}));
  targetFetches();
  passTime(standardDelay);
  EXPECT_TRUE(clipboardIsUsersCopy());
}

struct AnswerCase {
  const char* name;
  Kind kind;
  // A password field, where keys never go: the text is left for the user's own paste.
  bool passwordField = false;
  Result expected = Result::pasted;
  // The clipboard at the paste key; none: no paste key went out.
  std::optional<QString> pasted = std::nullopt;
  QString typed = QString();
  // The clipboard a minute later: the user's copy, or what the insertion left there.
  std::optional<QString> afterwards = std::nullopt;
};

// What each answer of the read does: a copy is kept and put back; a desktop that cannot read it off
// the main thread reads it through the pasteboard; a copy that could not be read is never replaced
// where the text can be typed instead, and where it cannot, no older copy is put back as if it
// were the user's.
TEST_F(HeldReadFixture, EachAnswerOfTheReadKeepsTheUsersCopyOrLeavesItInPlace) {
  const QString secure = QStringLiteral("AXSecureTextField");
  const std::vector<AnswerCase> cases = {
      {.name = "the copy", .kind = Kind::copy, .pasted = QStringLiteral("dictated")},
      {.name = "no read off the main thread here", .kind = Kind::unavailable, .pasted = QStringLiteral("dictated")},
      {.name = "the owner did not answer", .kind = Kind::nothingRead, .typed = QStringLiteral("dictated")},
      {.name = "a copy past the bound", .kind = Kind::tooLarge, .typed = QStringLiteral("dictated")},
      {.name = "the owner did not answer, a password field", .kind = Kind::nothingRead, .passwordField = true,
       .expected = Result::blockedBySecureInput, .afterwards = QStringLiteral("dictated")},
      {.name = "no read off the main thread here, a password field", .kind = Kind::unavailable,
       .passwordField = true, .expected = Result::blockedBySecureInput},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->copies.answerWholeReadsAs(row.kind);
    if (row.passwordField) parts->accessibility.focused->subroleName = secure;
    const int writesBefore = parts->pasteboard.writes();
    auto future = parts->inserter.insert(QStringLiteral("dictated"), false, true, {});
    ASSERT_TRUE(waitForHeldReads(1));
    answer(future);
    EXPECT_EQ(pellumar::testing::waitForResult(future), row.expected);
    EXPECT_EQ(textAtThePasteKey.empty() ? std::nullopt : textAtThePasteKey.front(), row.pasted);
    EXPECT_EQ(parts->keyboard.characters(), row.typed);
    if (!row.typed.isEmpty()) {
      EXPECT_EQ(parts->pasteboard.writes(), writesBefore) << "the clipboard is left alone";
    }
    if (row.pasted) targetFetches();
    passTime(manualPasteDelay);
    if (row.afterwards) {
      EXPECT_EQ(parts->pasteboard.text(), *row.afterwards);
    } else {
      EXPECT_TRUE(clipboardIsUsersCopy());
    }
    EXPECT_FALSE(parts->inserter.hasPendingRestore());
  }
}

// A dictation that comes while the one before still waits for its read goes after it: each paste
// pastes its own text, and what comes back is the user's copy, not the first dictation.
TEST_F(HeldReadFixture, ASecondDictationDuringAHeldReadGoesAfterTheFirst) {
  auto first = parts->inserter.insert(QStringLiteral("first"), false, true, {});
  ASSERT_TRUE(waitForHeldReads(1));
  auto second = parts->inserter.insert(QStringLiteral("second"), false, true, {});
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(parts->copies.wholeReads(), 1) << "the second waits its turn";
  EXPECT_FALSE(second.isFinished());

  answer(first);
  EXPECT_EQ(pellumar::testing::waitForResult(first), Result::pasted);
  EXPECT_EQ(pellumar::testing::waitForResult(second), Result::pasted);
  EXPECT_EQ(textAtThePasteKey,
            (std::vector<std::optional<QString>>{QStringLiteral("first"), QStringLiteral("second")}));
  targetFetches();
  passTime(manualPasteDelay);
  EXPECT_TRUE(clipboardIsUsersCopy());
}

struct CopiedMeanwhileCase {
  const char* name;
  // The copies the user makes while the first read, then the second, is held.
  std::vector<Item> copies;
  std::vector<Item> back = {};
  bool typed = false;
};

// The user copies while the copy is read: what was read is older, and the newer copy wins, read
// once more. A copy that changes again while that read is held is not the one read: it is left in
// place and the text typed.
TEST_F(HeldReadFixture, ACopyMadeWhileTheReadIsHeldWins) {
  const std::vector<CopiedMeanwhileCase> cases = {
      {.name = "a copy during the read", .copies = {newer}, .back = {newer}},
      {.name = "a copy during each read", .copies = {newer, newest}, .back = {newest}, .typed = true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    auto future = parts->inserter.insert(QStringLiteral("dictated"), false, true, {});
    for (const Item& copy : row.copies) {
      ASSERT_TRUE(waitForHeldReads(1));
      parts->pasteboard.copyFromAnotherApplication({copy});
      answer(future);
    }
    if (!row.typed) {
      ASSERT_TRUE(waitForHeldReads(1)) << "read once more";
      answer(future);
    }
    EXPECT_EQ(pellumar::testing::waitForResult(future), Result::pasted);
    EXPECT_EQ(parts->keyboard.characters(), row.typed ? QStringLiteral("dictated") : QString());
    targetFetches();
    passTime(manualPasteDelay);
    EXPECT_EQ(parts->pasteboard.items(), row.back);
  }
}

// Shift-Insert pastes the primary selection: it is read too, after the clipboard, and both come back.
TEST_F(HeldReadFixture, AShiftInsertPasteReadsTheSelectionToo) {
  const InsertionAppRules pasteIntoXterm({{QStringLiteral("xterm"), QStringLiteral("XTerm"), InsertionMethod::paste}});
  parts->windows.active->applicationId = QStringLiteral("XTerm");
  auto future = parts->inserter.insert(QStringLiteral("dictated"), false, true, pasteIntoXterm);
  ASSERT_TRUE(waitForHeldReads(1));
  answer(future, 0);
  ASSERT_TRUE(waitForHeldReads(1)) << "the selection's read";
  EXPECT_EQ(parts->copies.wholeReads(), 2);
  answer(future);
  EXPECT_EQ(pellumar::testing::waitForResult(future), Result::pasted);
  EXPECT_EQ(parts->primarySelection.text(), QStringLiteral("dictated"));
  parts->primarySelection.readByAnotherApplication();
  passTime(standardDelay);
  EXPECT_TRUE(clipboardIsUsersCopy());
  EXPECT_EQ(parts->primarySelection.items(), std::vector<Item>{usersSelection});
}

// An inserter that ends while its read is held leaves everything as it was once the read answers.
TEST_F(HeldReadFixture, AnInserterEndedDuringAHeldReadTouchesNothing) {
  auto inserter = std::make_unique<TextInserter>(parts->services());
  const int writesBefore = parts->pasteboard.writes();
  auto future = inserter->insert(QStringLiteral("dictated"), false, true, {});
  ASSERT_TRUE(waitForHeldReads(1));
  inserter.reset();
  parts->copies.answerOldestWhole();
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_TRUE(future.isCanceled());
  EXPECT_EQ(parts->pasteboard.writes(), writesBefore);
  EXPECT_TRUE(parts->keyboard.postings().empty());
  EXPECT_TRUE(clipboardIsUsersCopy());
}

// A text left for the user's paste while a dictation waits for its read goes after it, and the
// user's copy is what comes back a minute later.
TEST_F(HeldReadFixture, ATextLeftForAManualPasteWaitsForTheInsertionBefore) {
  auto pasted = parts->inserter.insert(QStringLiteral("pasted"), false, true, {});
  ASSERT_TRUE(waitForHeldReads(1));
  parts->inserter.leaveForManualPaste(QStringLiteral("left"), true);
  EXPECT_TRUE(clipboardIsUsersCopy());
  answer(pasted);
  EXPECT_EQ(pellumar::testing::waitForResult(pasted), Result::pasted);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return parts->pasteboard.text() == QStringLiteral("left"); }, longWaitMs));
  targetFetches();
  passTime(manualPasteDelay);
  EXPECT_TRUE(clipboardIsUsersCopy());
}

struct BusCase {
  const char* name;
  bool secureInput;
  Result expected;
};

// The accessibility bus is asked on the keys' thread: while an application that does not answer
// holds it, the window goes on; the text is set in a field there too.
TEST_F(InserterFixture, TheAccessibilityBusIsAskedOffTheMainThread) {
  const std::vector<BusCase> cases = {
      {"a paste", false, Result::pasted},
      {"secure input, set through the bus", true, Result::pasted},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->keyboard.secureInput = row.secureInput;
    std::atomic<bool> askedOnTheMainThread = false;
    std::atomic<bool> held = false;
    std::atomic<bool> released = false;
    parts->accessibility.beforeAnswer = [&] {
      if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        askedOnTheMainThread = true;
        return;
      }
      held = true;
      while (!released) QThread::msleep(1);
    };
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    auto future = parts->inserter.insert(QStringLiteral("dictated"), false, true, {});
    const bool heldThere = pellumar::testing::waitUntil([&] { return held && ticks >= 5; }, longWaitMs);
    released = true;
    ASSERT_TRUE(heldThere) << "the bus is asked while the event loop turns";
    EXPECT_FALSE(askedOnTheMainThread);
    EXPECT_EQ(pellumar::testing::waitForResult(future), row.expected);
    if (row.secureInput) {
      EXPECT_EQ(parts->accessibility.focused->text, QStringLiteral("dictated"));
      EXPECT_NE(parts->accessibility.focused->setOn.load(), QCoreApplication::instance()->thread());
    }
  }
}

}  // namespace
}  // namespace pellumar
