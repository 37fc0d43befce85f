/*
 * Drives a session by hand: the test reports pauses and the finish, and a scripted decoder leaves
 * each decode open until the test answers it. That makes the session's queue visible step by step:
 * which closes and drafts start, wait, are replaced or are dropped, and what is joined at the end.
 * The finish gives the joined text, or nothing when the whole recording has to be decoded the
 * ordinary way. Texts offered for polishing ahead are collected in the fixture.
 */
#include "flow/longdictation/LongDictationSession.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <deque>

#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitForResult;
using Decoded = Expected<QString, EngineFailure>;

// Decodes that the test answers one by one. Samples are their own positions, so each decode
// shows the window it was given.
struct ScriptedDecodes {
  // The promise is shared because QPromise cannot be copied, while a Call is copied out of the
  // queue and the decode function keeps its own handle until it returns the future.
  struct Call {
    SampleRange range;
    std::shared_ptr<QPromise<Decoded>> answer;
  };
  std::deque<Call> calls;

  // The function returned captures this, so the ScriptedDecodes must stay in place and outlive
  // every session that uses it.
  LongDictationSpec::Decode decode() {
    return [this](std::vector<float> samples) {
      auto answer = std::make_shared<QPromise<Decoded>>();
      answer->start();
      // The last position is raised by one because the upper end is exclusive: samples 0 to 649
      // give the range 0 to 650. An empty window has no first or last sample, so it gets a default
      // range.
      const SampleRange range = samples.empty() ? SampleRange{}
                                                : SampleRange{static_cast<long long>(samples.front()),
                                                              static_cast<long long>(samples.back()) + 1};
      calls.push_back({range, answer});
      return answer->future();
    };
  }
  // Waits for the next decode to be asked for and answers it.
  SampleRange answerNext(Decoded text) {
    EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !calls.empty(); }, 30'000)) << "no decode was asked for";
    if (calls.empty()) return {};
    Call call = calls.front();
    calls.pop_front();
    call.answer->addResult(std::move(text));
    call.answer->finish();
    return call.range;
  }
};

std::vector<float> positions(SampleRange range) {
  std::vector<float> samples;
  for (long long i = range.lower; i < range.upper; ++i) samples.push_back(static_cast<float>(i));
  return samples;
}

// At 10 samples a second: windows of 60 s are 600 samples, drafts every 15 s are 150.
class LongDictationSessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<LongDictationSession> session(double draftSeconds = 15) {
    return std::make_unique<LongDictationSession>(
        LongDictationSpec{QStringLiteral("model"), 60, draftSeconds, decodes.decode()},
        [this](const QString& text, std::stop_token) { polished.append(text); }, 10);
  }
  ScriptedDecodes decodes;
  QStringList polished;
};

TEST_F(LongDictationSessionTest, AShortDictationClosesNoWindowAndGivesNothing) {
  auto s = session(0);
  // 300 is short of the 600 samples of a window, and drafts are off, so this pause starts nothing.
  s->pause(300, positions);
  auto result = s->finish(positions({0, 400}));
  EXPECT_EQ(waitForResult(result), std::nullopt);
  EXPECT_TRUE(decodes.calls.empty()) << "the tail of a short dictation is decoded with the whole recording";
}

TEST_F(LongDictationSessionTest, AQueuedCloseIsAwaitedThenTheTailIsJoinedAfterIt) {
  auto s = session(0);
  // 650 samples close the first window. The next is measured from there, so 1300 closes it after
  // another 650, while the first decode is still unanswered.
  s->pause(650, positions);
  s->pause(1300, positions);
  // Finishing while both closes are open gives a future; the decodes are then answered in order,
  // the tail last.
  auto result = s->finish(positions({1300, 1450}));
  EXPECT_EQ(decodes.answerNext(QStringLiteral(" first window \n")), (SampleRange{0, 650}));
  EXPECT_EQ(decodes.answerNext(QStringLiteral("second")), (SampleRange{650, 1300}));
  EXPECT_EQ(decodes.answerNext(QStringLiteral("the tail")), (SampleRange{1300, 1450}));
  EXPECT_EQ(waitForResult(result), QStringLiteral("first window second the tail"));
  EXPECT_TRUE(polished.isEmpty()) << "nothing is polished ahead once the dictation has ended";
}

TEST_F(LongDictationSessionTest, OnlyTheNewestDraftIsDecodedAndNoneAfterTheEnd) {
  auto s = session();
  // 160 samples are past the 150 of a draft but short of the 600 of a window.
  s->pause(160, positions);  // a draft, which starts
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !decodes.calls.empty(); }, 30'000));
  s->pause(320, positions);  // queued behind it...
  s->pause(480, positions);  // ...and replaced by this one
  EXPECT_EQ(decodes.answerNext(QStringLiteral("one")), (SampleRange{0, 160}));
  // A draft covers the window from its start and not just the part since the last draft, so the
  // replaced one at 320 loses no text.
  EXPECT_EQ(decodes.answerNext(QStringLiteral("one two three")), (SampleRange{0, 480}));
  EXPECT_EQ(polished, (QStringList{"one", "one two three"}));

  // 640 samples close the window. The draft after it is measured from there: 800 - 640 = 160,
  // again past 150.
  s->pause(640, positions);  // a close
  s->pause(800, positions);  // a draft of the next window, still queued at the end
  // An empty tail is not decoded, so the closed window is the whole result.
  auto result = s->finish({});
  EXPECT_EQ(decodes.answerNext(QStringLiteral("whole window")), (SampleRange{0, 640}));
  EXPECT_EQ(waitForResult(result), QStringLiteral("whole window"));
  EXPECT_TRUE(decodes.calls.empty()) << "the queued draft was dropped";
}

TEST_F(LongDictationSessionTest, AWindowOfOnlyWhitespaceAddsNoPiece) {
  auto s = session(0);
  s->pause(600, positions);
  s->pause(1200, positions);
  auto result = s->finish(positions({1200, 1210}));
  decodes.answerNext(QStringLiteral("  \n"));
  decodes.answerNext(QStringLiteral("kept"));
  decodes.answerNext(QStringLiteral("end"));
  EXPECT_EQ(waitForResult(result), QStringLiteral("kept end"));
  // The tail's text is joined into the result but is not one of the closed pieces.
  EXPECT_EQ(s->closedPieces(), QStringList{"kept"});
}

// Any failed decode of real text sends the dictation back to the ordinary whole-recording decode.
TEST_F(LongDictationSessionTest, AFailedCloseOrTailGivesNothing) {
  const auto failure = Decoded(unexpected(EngineFailure::engineSpecific(QStringLiteral("broken"))));
  for (const bool tailFails : {false, true}) {
    SCOPED_TRACE(tailFails ? "the tail fails" : "a close fails");
    ScriptedDecodes local;
    // No polishing function is given here, so the session has to work with an empty one. The
    // decodes are declared before the session and so outlive it.
    LongDictationSession s(LongDictationSpec{QStringLiteral("model"), 60, 0, local.decode()}, {}, 10);
    s.pause(600, positions);
    if (!tailFails) {
      local.answerNext(failure);
      // The session takes in the answer some time after it is given, so the test waits for the
      // failure before it reports another pause.
      pellumar::testing::waitUntil([&] { return s.hasFailed(); }, 30'000);
      s.pause(1300, positions);  // ignored from now on
      EXPECT_EQ(s.queuedJobs(), 0u);
    }
    // After a failed close the tail is not decoded at all. When the tail itself fails, the good
    // first window is given up too, since its text alone would be only part of the dictation.
    auto result = s.finish(positions({600, 700}));
    if (tailFails) {
      local.answerNext(QStringLiteral("fine"));
      local.answerNext(failure);
    }
    EXPECT_EQ(waitForResult(result), std::nullopt);
    EXPECT_TRUE(local.calls.empty());
  }
}

TEST_F(LongDictationSessionTest, ACancelLetsTheRunningDecodeFinishAndRunsNothingElse) {
  auto s = session(0);
  s->pause(600, positions);
  s->pause(1200, positions);
  // The first decode must be running before the cancel, or there would be nothing to let finish.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !decodes.calls.empty(); }, 30'000));
  s->cancel();
  decodes.answerNext(QStringLiteral("late"));
  // The answer's continuation is queued here; it is what would start the next decode.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_TRUE(decodes.calls.empty());
  EXPECT_FALSE(s->isDraining());
  // 800 samples after the last pause would close a window in a live session; after a cancel it
  // queues nothing.
  s->pause(2000, positions);
  EXPECT_EQ(s->queuedJobs(), 0u);
}

}  // namespace
}  // namespace pellumar::app
