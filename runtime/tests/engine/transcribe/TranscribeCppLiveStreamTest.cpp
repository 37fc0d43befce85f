/*
 * Follows a live stream from its opening on an engine to its close, with the scripted library
 * supplying the text after each step. That text comes in two parts, stable and tentative, and the
 * stable part grows from step to step while the stream hands out only what is new in it.
 * Finishing, cancelling or a failed step closes the stream and frees its session. Steps share the
 * engine's queue, so they wait behind its other jobs.
 */
#include "pellumar/runtime/engine/transcribe/TranscribeCppLiveStream.h"

#include <gtest/gtest.h>

#include <functional>

#include "TranscribeEngineFixture.h"

// Named rather than anonymous: the tests beside this file share its unity batch.
namespace pellumar::transcribecpplivestreamtest {

using testing::awaitEngine;
using testing::failureText;
using testing::streamClosedText;
using testing::TranscribeEngineFixture;
using Function = testing::ScriptedTranscribeLibrary::Function;
using StreamText = testing::ScriptedTranscribeLibrary::StreamText;
using Preset = TranscribeCppConfiguration;

const LanguageProfile english{QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};
const std::vector<float> piece(1600, 0.1f);  // 0.1 s

// An engine over the scripted library and a stream opened on it.
struct OpenStream {
  // A failed opening leaves the stream null, because GoogleTest's fatal assertions cannot be used
  // in a constructor. Each test therefore asserts the pointer before it uses it.
  OpenStream() {
    fixture.install(Preset::parakeetUnified());
    engine = fixture.engine(Preset::parakeetUnified());
    auto opened = awaitEngine(engine->beginLiveStream(english));
    if (opened) stream = *opened;
  }

  // Declared first so that it is destroyed last: the stream and the engine go before the library
  // they call.
  TranscribeEngineFixture fixture;
  std::unique_ptr<TranscribeCppEngine> engine;
  std::shared_ptr<LiveTranscriptionStream> stream;
};

TEST(TranscribeCppLiveStream, StableWordsAreHandedOutOnceAndFinishCommitsTheTail) {
  OpenStream open;
  ASSERT_TRUE(open.stream);
  // Each step takes one queued text. After "we met " the stable text grows to "we met at ", so the
  // second feed hands out "at" alone. At the finish "noon" has become stable and "today" is still
  // tentative; both are committed, which gives "noon today".
  open.fixture.library.queueStreamText({QByteArray("we met "), QByteArray("at noon")});
  open.fixture.library.queueStreamText({QByteArray("we met at "), QByteArray("noon")});
  open.fixture.library.queueStreamText({QByteArray("we met at noon "), QByteArray("today")});

  const auto first = awaitEngine(open.stream->feed(piece));
  ASSERT_TRUE(first) << failureText(first).toStdString();
  EXPECT_EQ(*first, (LiveStreamUpdate{QStringLiteral("we met"), QStringLiteral("at noon")}));
  const auto second = awaitEngine(open.stream->feed(piece));
  ASSERT_TRUE(second) << failureText(second).toStdString();
  EXPECT_EQ(*second, (LiveStreamUpdate{QStringLiteral("at"), QStringLiteral("noon")}));
  // The end of the audio makes the tentative word final too.
  const auto last = awaitEngine(open.stream->finish());
  ASSERT_TRUE(last) << failureText(last).toStdString();
  EXPECT_EQ(last->newWords, "noon today");
  EXPECT_EQ(last->tentative, "");
  EXPECT_EQ(open.fixture.library.count(Function::streamFinalize), 1);
}

TEST(TranscribeCppLiveStream, AnEmptyPieceAnswersNothingAndKeepsTheStreamOpen) {
  OpenStream open;
  ASSERT_TRUE(open.stream);
  // An empty piece is answered with an empty update and not as an error, and the library is not
  // called for it.
  const auto empty = awaitEngine(open.stream->feed({}));
  ASSERT_TRUE(empty) << failureText(empty).toStdString();
  EXPECT_EQ(*empty, LiveStreamUpdate{});
  EXPECT_EQ(open.fixture.library.count(Function::streamFeed), 0);
  open.fixture.library.queueStreamText({QByteArray("go "), QByteArray()});
  const auto next = awaitEngine(open.stream->feed(piece));
  ASSERT_TRUE(next) << failureText(next).toStdString();
  EXPECT_EQ(next->newWords, "go");
}

// Every way a stream closes, and every step tried after it: each answers that the stream is closed
// without reaching the library.
TEST(TranscribeCppLiveStream, AClosedStreamRefusesEveryLaterStep) {
  using Step = std::function<QFuture<Expected<LiveStreamUpdate, EngineFailure>>(LiveTranscriptionStream&)>;
  struct Closing {
    const char* name;
    // Takes the whole OpenStream, since the failing rows also have to script the library before
    // they take the step.
    std::function<void(OpenStream&)> close;
  };
  const Closing closings[] = {
      {"finished", [](OpenStream& open) { EXPECT_TRUE(awaitEngine(open.stream->finish())); }},
      {"cancelled", [](OpenStream& open) { testing::waitForFinished(open.stream->cancel()); }},
      {"a failed feed",
       [](OpenStream& open) {
         open.fixture.library.queueStatus(Function::streamFeed, TRANSCRIBE_STATUS_DECODE_FAILED);
         EXPECT_EQ(failureText(awaitEngine(open.stream->feed(piece))),
                   "transcribe.cpp stream feed failed: " +
                       testing::ScriptedTranscribeLibrary::statusText(TRANSCRIBE_STATUS_DECODE_FAILED));
       }},
      {"a failed finish",
       [](OpenStream& open) {
         open.fixture.library.queueStatus(Function::streamFinalize, TRANSCRIBE_STATUS_DECODE_FAILED);
         EXPECT_FALSE(awaitEngine(open.stream->finish()));
       }},
  };
  const std::pair<const char*, Step> steps[] = {
      {"feed", [](LiveTranscriptionStream& stream) { return stream.feed(piece); }},
      {"finish", [](LiveTranscriptionStream& stream) { return stream.finish(); }},
  };
  // Four ways to close times two later steps make eight cases, each on its own stream, because a
  // closed one cannot be used again.
  for (const auto& closing : closings) {
    for (const auto& [stepName, step] : steps) {
      SCOPED_TRACE(std::string(closing.name) + ", then " + stepName);
      OpenStream open;
      ASSERT_TRUE(open.stream);
      closing.close(open);
      // Two sessions were alive while the stream was open; the one left belongs to the engine.
      EXPECT_EQ(open.fixture.library.liveSessions(), 1);  // the stream's own session is freed
      const std::size_t callsBefore = open.fixture.library.calls().size();
      EXPECT_EQ(failureText(awaitEngine(step(*open.stream))), streamClosedText);
      EXPECT_EQ(open.fixture.library.calls().size(), callsBefore);
    }
  }
}

TEST(TranscribeCppLiveStream, CancelAfterFinishDoesNothing) {
  OpenStream open;
  ASSERT_TRUE(open.stream);
  open.fixture.library.queueStreamText({QByteArray("done "), QByteArray()});
  ASSERT_TRUE(awaitEngine(open.stream->finish()));
  // Taken after the finish, so the comparison covers the two cancels alone. The finish already
  // freed the session, and a second free would show in badFrees.
  const std::size_t callsBefore = open.fixture.library.calls().size();
  testing::waitForFinished(open.stream->cancel());
  testing::waitForFinished(open.stream->cancel());
  EXPECT_EQ(open.fixture.library.calls().size(), callsBefore);
  EXPECT_EQ(open.fixture.library.badFrees(), 0);
}

TEST(TranscribeCppLiveStream, AStreamStepWaitsBehindATranscriptionOnTheSharedQueue) {
  OpenStream open;
  ASSERT_TRUE(open.stream);
  open.fixture.reader->close();
  auto held = open.engine->transcribe(open.fixture.recording(16000), english, std::nullopt, {});
  // Without this wait the transcription might not have reached its read yet, and the feed's place
  // behind a running job would not be certain.
  ASSERT_TRUE(testing::waitUntil([&] { return open.fixture.reader->isHolding(); }, 10000));
  auto fed = open.stream->feed(piece);
  // The feed is queued behind the held transcription: the library has not seen it.
  EXPECT_FALSE(fed.isFinished());
  EXPECT_EQ(open.fixture.library.count(Function::streamFeed), 0);
  // The reader has to open before the futures are awaited, since both jobs depend on the held
  // read.
  open.fixture.reader->open();
  (void)awaitEngine(held);
  EXPECT_TRUE(awaitEngine(fed));
  EXPECT_EQ(open.fixture.library.count(Function::streamFeed), 1);
}

}  // namespace pellumar::transcribecpplivestreamtest
