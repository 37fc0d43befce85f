#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "insertion/InserterFixture.h"
#include "pellumar/runtime/insertion/TextInserter.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace {

using namespace inserter_test;
using Replace = TextInserter::ReplaceResult;

constexpr int replaceWaitMs = 30'000;

bool isTheMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// The field's application does not answer: the bus's first question of a replacement (or of an
// insertion) is held on the thread that asks it until the test lets it go.
struct HeldBusFixture : InserterFixture {
  std::atomic<bool> askedOnTheMainThread = false;
  std::atomic<int> held = 0;
  std::atomic<bool> released = false;

  void SetUp() override {
    InserterFixture::SetUp();
    askedOnTheMainThread = false;
    held = 0;
    released = false;
    parts->accessibility.focused->text = QStringLiteral("say helo world");
    parts->accessibility.focused->selection = TextRange{8, 0};
    parts->accessibility.beforeAnswer = [this] {
      if (isTheMainThread()) {
        askedOnTheMainThread = true;
        return;
      }
      ++held;
      while (!released) QThread::msleep(1);
    };
  }
  void TearDown() override { released = true; }
};

struct HeldReplaceCase {
  const char* name;
  TextRange caret = {8, 0};
  bool refusesText = false;
  QString application = QStringLiteral("org.gnome.TextEditor");
  Replace expected;
  QString textAfter;
};

// While the field's application holds the bus, the window goes on (its timers tick) and no answer
// is given; once it answers, each outcome comes back on the main thread as it did before.
TEST_F(HeldBusFixture, EachReplacementAnswerComesOnceTheHeldBusAnswersWhileTheWindowTurns) {
  const QString unchanged = QStringLiteral("say helo world");
  const std::vector<HeldReplaceCase> cases = {
      {.name = "replaced", .expected = Replace::replaced, .textAfter = QStringLiteral("say hello world")},
      {.name = "the caret moved: a mismatch", .caret = {3, 0}, .expected = Replace::mismatch, .textAfter = unchanged},
      {.name = "the field refuses: unsupported", .refusesText = true, .expected = Replace::unsupported,
       .textAfter = unchanged},
      {.name = "a terminal: unsupported", .application = QStringLiteral("kitty"), .expected = Replace::unsupported,
       .textAfter = unchanged},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    parts->accessibility.focused->selection = row.caret;
    parts->accessibility.focused->refusesText = row.refusesText;
    parts->windows.active->applicationId = row.application;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    std::optional<Replace> answer;
    bool answeredOnTheMainThread = false;
    parts->inserter.replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"), [&](Replace result) {
      answeredOnTheMainThread = isTheMainThread();
      answer = result;
    });
    const bool heldThere = pellumar::testing::waitUntil([&] { return held == 1 && ticks >= 5; }, replaceWaitMs);
    const bool answeredWhileHeld = answer.has_value();
    released = true;
    ASSERT_TRUE(heldThere) << "the bus is asked while the event loop turns";
    EXPECT_FALSE(askedOnTheMainThread);
    EXPECT_FALSE(answeredWhileHeld);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, replaceWaitMs));
    EXPECT_EQ(*answer, row.expected);
    EXPECT_TRUE(answeredOnTheMainThread);
    EXPECT_EQ(parts->accessibility.focused->text, row.textAfter);
    if (row.expected == Replace::replaced) {
      EXPECT_NE(parts->accessibility.focused->setOn.load(), QCoreApplication::instance()->thread());
    }
  }
}

// An inserter that goes while its replacement is held answers nothing afterwards: the answer
// would reach a caller that is gone with it.
TEST_F(HeldBusFixture, AnInserterGoneDuringAHeldReplacementAnswersNothing) {
  auto inserter = std::make_unique<TextInserter>(parts->services());
  int answers = 0;
  inserter->replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"), [&answers](Replace) { ++answers; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return held == 1; }, replaceWaitMs));
  released = true;
  inserter.reset();
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(answers, 0);
}

// A replacement asked while an insertion still waits for its keys goes after them: the text it
// replaces is the one those keys put in the field, so the bus is asked only once they are out.
TEST_F(InserterFixture, AReplacementWaitsBehindTheKeysOfAnInsertionAskedBefore) {
  std::mutex mutex;
  std::vector<QString> order;
  const auto note = [&](const QString& what) {
    const std::lock_guard<std::mutex> lock(mutex);
    order.push_back(what);
  };
  const auto seen = [&] {
    const std::lock_guard<std::mutex> lock(mutex);
    return order;
  };
  parts->accessibility.focused->text = QStringLiteral("say helo world");
  parts->accessibility.focused->selection = TextRange{8, 0};
  parts->accessibility.beforeAnswer = [&] { note(isTheMainThread() ? QStringLiteral("bus on the main thread") : QStringLiteral("bus")); };
  parts->keyboard.onPost = [&](const std::vector<platform::SyntheticKeyEvent>& events) {
    if (!events.empty()) note(events.front().down ? QStringLiteral("keys down") : QStringLiteral("keys up"));
  };
  // The insertion waits at the read of the user's copy, before its paste keys.
  parts->copies.holdWholeReads();
  auto inserted = parts->inserter.insert(QStringLiteral("helo"), false, true, {});
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return parts->copies.heldWholeReads() == 1; }, replaceWaitMs));
  std::optional<Replace> answer;
  parts->inserter.replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"),
                                         [&](Replace result) { answer = result; });
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(seen(), std::vector<QString>{QStringLiteral("bus")}) << "only the insertion's own question so far";
  EXPECT_FALSE(answer.has_value());

  parts->copies.answerOldestWhole();
  EXPECT_EQ(pellumar::testing::waitForResult(inserted), Result::pasted);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, replaceWaitMs));
  EXPECT_EQ(*answer, Replace::replaced);
  EXPECT_EQ(seen(), (std::vector<QString>{QStringLiteral("bus"), QStringLiteral("keys down"), QStringLiteral("keys up"),
                                          QStringLiteral("bus")}));
}

// An insertion asked right after a replacement reads the field once the replacement is done.
TEST_F(InserterFixture, AnInsertionAskedAfterAReplacementGoesAfterIt) {
  parts->accessibility.focused->text = QStringLiteral("say helo world");
  parts->accessibility.focused->selection = TextRange{8, 0};
  std::optional<Replace> answer;
  bool answeredBeforeTheInsertion = false;
  parts->inserter.replaceTextBeforeCaret(QStringLiteral("helo"), QStringLiteral("hello"),
                                         [&](Replace result) { answer = result; });
  auto inserted = parts->inserter.insert(QStringLiteral("next"), false, true, {});
  inserted.then(QCoreApplication::instance(), [&](Result) { answeredBeforeTheInsertion = answer.has_value(); });
  EXPECT_EQ(pellumar::testing::waitForResult(inserted), Result::pasted);
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(answer, Replace::replaced);
  EXPECT_TRUE(answeredBeforeTheInsertion);
}

}  // namespace
}  // namespace pellumar
