/*
 * Drives live transcription streams against a scripted speech library and checks both the text
 * they answer and what they release. A test queues the library's next answer, makes the stream
 * call that consumes it, waits on the returned future, and then compares the update and the
 * library's call counts. The answer has to be queued before the call. After a finish, a failed
 * feed or a cancel, further feeds must give one fixed closed error. The last tests drop the engine
 * while a stream is open, so the stream alone must keep the session usable and then let it go.
 */
#include "pellumar/runtime/engine/parakeet/ParakeetLiveStream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>

#include "ParakeetEngineFixture.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar {
namespace ParakeetLiveStreamTests {

using testing::ParakeetEngineFixture;
using Function = testing::ScriptedParakeetLibrary::Function;
using Answer = testing::ScriptedParakeetLibrary::Answer;
using Preset = ParakeetTDTConfiguration;
using Update = Expected<LiveStreamUpdate, EngineFailure>;

template <typename T>
T await(QFuture<T> future) {
  return testing::waitForResult(std::move(future));
}

const QString closedText = QStringLiteral("Parakeet transcription failed: Stream is closed");
const LanguageProfile english{QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};
const LanguageProfile automatic{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage};

// Whether a thread of this process bears the name a queue with `label` gives its thread.
bool queueThreadRuns(const QString& label) {
  // Linux keeps at most 15 bytes of a thread name, so a longer last section of the label must be
  // cut the same way or it would never match.
  const QByteArray name = label.section(QLatin1Char('.'), -1).left(15).toUtf8();
  const QDir tasks(QStringLiteral("/proc/self/task"));
  // Each thread of the process has a folder here, and its comm file holds the name followed by a
  // newline, hence the trim. A thread may end between the listing and the open; that open fails
  // and the entry is skipped.
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) return true;
  }
  return false;
}

// A success gives a text that no expected failure equals, so an unexpected success shows up as a
// plain mismatch.
QString failureText(const Update& update) {
  return update ? QStringLiteral("(succeeded)") : update.error().localizedDescription();
}

// Builds the library's answer for one feed or finish. {"last", "words<EOU>"} gives the text "last
// words<EOU>" and two word entries, starting at 0 and 0.5, each with confidence 0.9. The words go
// into the JSON unescaped, so they must hold no quotes or backslashes.
QByteArray committed(const std::vector<QByteArray>& words) {
  std::vector<std::pair<QByteArray, double>> scored;
  QByteArray text;
  for (const auto& word : words) {
    scored.emplace_back(word, 0.9);
    text += (text.isEmpty() ? "" : " ") + word;
  }
  return testing::transcriptJson(text, scored);
}

class ParakeetLiveStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.install(Preset::nemotron());
    engine = fixture.engine(Preset::nemotron());
  }
  // Returns null when opening fails, because a fatal assertion cannot be used in a function that
  // returns a value. Callers must therefore assert the stream before using it.
  std::shared_ptr<LiveTranscriptionStream> open(const LanguageProfile& profile = english) {
    auto opened = await(engine->beginLiveStream(profile));
    EXPECT_TRUE(opened) << (opened ? std::string() : opened.error().localizedDescription().toStdString());
    return opened ? *opened : nullptr;
  }
  void answerFeed(const QByteArray& json) { fixture.library.queue(Function::streamFeedJson, Answer::json(json)); }

  // Declared before the engine so that it is destroyed after it: the engine's callbacks hold a
  // pointer to this fixture.
  ParakeetEngineFixture fixture;
  std::unique_ptr<ParakeetTDTEngine> engine;
};

TEST_F(ParakeetLiveStreamTest, EachFeedAnswersTheWordsItCommittedWithoutMarkersOrTail) {
  struct Row {
    const char* name;
    std::vector<QByteArray> words;
    const char* newWords;
  };
  const Row rows[] = {
      {"nothing committed", {}, ""},
      {"plain words", {"hello", "world"}, "hello world"},
      {"markers alone vanish", {"<EOU>", "<EOB>", "<en>", "<en-US>"}, ""},
      {"markers among words", {"<en>", "good", "<EOU>", "night", "<EOB>"}, "good night"},
      {"a glued marker keeps the rest", {"done<EOU>"}, "done"},
  };
  // One stream serves all rows, so each update must hold the words of its own feed alone: the row
  // after "hello world" expects an empty text, not a repeat.
  auto stream = open();
  ASSERT_TRUE(stream);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    answerFeed(committed(row.words));
    const Update update = await(stream->feed(std::vector<float>(1600, 0.01f)));
    ASSERT_TRUE(update) << failureText(update).toStdString();
    EXPECT_EQ(*update, (LiveStreamUpdate{QString::fromUtf8(row.newWords), QString()}));
  }
  EXPECT_EQ(fixture.library.count(Function::streamFeedJson), static_cast<int>(std::size(rows)));
}

TEST_F(ParakeetLiveStreamTest, AnEmptyPieceAnswersAnEmptyUpdateAndTheStreamGoesOn) {
  auto stream = open();
  ASSERT_TRUE(stream);
  const Update empty = await(stream->feed({}));
  ASSERT_TRUE(empty) << failureText(empty).toStdString();
  EXPECT_EQ(*empty, LiveStreamUpdate{});
  // No answer was queued for the empty piece, and the count shows that it never reached the
  // library.
  EXPECT_EQ(fixture.library.count(Function::streamFeedJson), 0);

  answerFeed(committed({"still", "here"}));
  const Update next = await(stream->feed(std::vector<float>(1600, 0.01f)));
  ASSERT_TRUE(next) << failureText(next).toStdString();
  EXPECT_EQ(next->newWords, "still here");
}

TEST_F(ParakeetLiveStreamTest, FinishCommitsTheRestAndClosesTheStream) {
  auto stream = open();
  ASSERT_TRUE(stream);
  fixture.library.queue(Function::streamFinalizeJson, Answer::json(committed({"last", "words<EOU>"})));
  const Update last = await(stream->finish());
  ASSERT_TRUE(last) << failureText(last).toStdString();
  EXPECT_EQ(*last, (LiveStreamUpdate{QStringLiteral("last words"), QString()}));
  EXPECT_EQ(fixture.library.liveStreams(), 0);

  EXPECT_EQ(failureText(await(stream->feed(std::vector<float>(1600, 0.01f)))), closedText);
  EXPECT_EQ(failureText(await(stream->finish())), closedText);
  // An empty piece succeeds on an open stream but fails here, so the closed state takes precedence
  // over the empty-input case.
  EXPECT_EQ(failureText(await(stream->feed({}))), closedText);
  EXPECT_EQ(fixture.library.count(Function::streamFeedJson), 0);
  EXPECT_EQ(fixture.library.count(Function::streamFinalizeJson), 1);
}

TEST_F(ParakeetLiveStreamTest, AFailedFeedClosesTheStreamSoTheErrorIsSeenOnce) {
  auto stream = open();
  ASSERT_TRUE(stream);
  fixture.library.queue(Function::streamFeedJson, Answer::failure("decoder broke"));
  EXPECT_EQ(failureText(await(stream->feed(std::vector<float>(1600, 0.01f)))),
            "Parakeet transcription failed: decoder broke");
  // Would come back as "lost" if the second feed still reached the library; the feed count staying
  // at 1 confirms that it does not.
  answerFeed(committed({"lost"}));
  EXPECT_EQ(failureText(await(stream->feed(std::vector<float>(1600, 0.01f)))), closedText);
  EXPECT_EQ(fixture.library.count(Function::streamFeedJson), 1);
  EXPECT_EQ(fixture.library.liveStreams(), 0);
}

TEST_F(ParakeetLiveStreamTest, CancelDropsTheSessionOnceTheQueueRanIt) {
  auto stream = open();
  ASSERT_TRUE(stream);
  EXPECT_EQ(fixture.library.liveStreams(), 1);
  testing::waitForFinished(stream->cancel());
  // Read without polling, so the session must already be gone when the future from cancel
  // finishes.
  EXPECT_EQ(fixture.library.liveStreams(), 0);
  EXPECT_EQ(failureText(await(stream->feed(std::vector<float>(1600, 0.01f)))), closedText);
  testing::waitForFinished(stream->cancel());  // again: nothing further, never fails
  // Cancelling discards what is left instead of asking the library for the final words.
  EXPECT_EQ(fixture.library.count(Function::streamFinalizeJson), 0);
}

TEST_F(ParakeetLiveStreamTest, LanguageOfTheStream) {
  auto withLanguage = open(english);
  ASSERT_TRUE(withLanguage);
  const auto begun = fixture.library.callsOf(Function::streamBeginLang);
  // Must be fatal, since front() on an empty list is undefined.
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun.front().language, QByteArray("en"));
  auto automaticStream = open(automatic);
  ASSERT_TRUE(automaticStream);
  EXPECT_EQ(fixture.library.count(Function::streamBegin), 1);
  // Still 1 from the English stream, so automatic detection took the begin call that carries no
  // language.
  EXPECT_EQ(fixture.library.count(Function::streamBeginLang), 1);
}

TEST_F(ParakeetLiveStreamTest, ALibraryThatCannotBeginGivesItsLastError) {
  fixture.library.refuseNextStreamBegin("no streaming state");
  const auto opened = await(engine->beginLiveStream(english));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().localizedDescription(), "Parakeet transcription failed: no streaming state");
}

TEST_F(ParakeetLiveStreamTest, ATDTPresetRefusesToStreamEvenWithItsFileInstalled) {
  // With the file present and pinned, the refusal can only come from the preset itself. The load
  // count of 0 shows it comes before any model is loaded.
  fixture.install(Preset::v3());
  auto v3 = fixture.engine(Preset::v3());
  const auto refused = await(v3->beginLiveStream(english));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().localizedDescription(), "No speech engine is available for this language.");
  EXPECT_EQ(fixture.library.count(Function::load), 0);
}

TEST_F(ParakeetLiveStreamTest, TheStreamingPresetWithoutItsFileRefusesToStream) {
  // The catalogue entry stays in place, so only the missing file differs from a normal open.
  ASSERT_TRUE(QFile::remove(fixture.modelPath(Preset::nemotron())));
  const auto absent = await(engine->beginLiveStream(english));
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().localizedDescription(), "No speech engine is available for this language.");
  EXPECT_EQ(fixture.library.count(Function::load), 0);
}

TEST_F(ParakeetLiveStreamTest, AStreamOutlivesItsEngineAndFreesItsHandleBeforeTheContext) {
  auto stream = open();
  ASSERT_TRUE(stream);
  engine.reset();
  answerFeed(committed({"after"}));
  const Update update = await(stream->feed(std::vector<float>(1600, 0.01f)));
  ASSERT_TRUE(update) << failureText(update).toStdString();
  EXPECT_EQ(update->newWords, "after");
  stream.reset();
  // Dropping the stream returns no future to wait on, so the release of the context has to be
  // polled.
  ASSERT_TRUE(testing::waitUntil([&] { return fixture.library.liveContexts() == 0; }, 10000));
  EXPECT_EQ(fixture.library.liveStreams(), 0);
  EXPECT_EQ(fixture.library.badFrees(), 0);
  EXPECT_EQ(fixture.library.unfreedStrings(), 0);
}

TEST_F(ParakeetLiveStreamTest, AStreamThatOutlivesItsEngineMayEndOnTheQueueItRunsOn) {
  auto stream = open();
  ASSERT_TRUE(stream);
  engine.reset();
  // The piece waits inside the library, so its update is finished on the queue, and the
  // continuation that drops the last reference to the stream (and so to the queue) runs there.
  fixture.library.closeGate(Function::streamFeedJson);
  // Queued while the gate is shut, so the feed cannot finish before the continuation is attached.
  // On an already finished future, the continuation would run at once on the test's thread and
  // miss the case under test.
  answerFeed(committed({"last"}));
  std::atomic<bool> dropped{false};
  auto update = stream->feed(std::vector<float>(1600, 0.01f));
  auto continued = update.then([&stream, &dropped](const Update& answer) {
    EXPECT_TRUE(answer);
    stream.reset();
    // Set after the reset, so once the test sees it, the reference held by the stream variable is
    // gone.
    dropped = true;
  });
  fixture.library.openGate();
  ASSERT_TRUE(testing::waitUntil([&] { return dropped.load(); }, 10000));
  // The queue still ran the job that frees the session, after the stream had gone, and then ended.
  ASSERT_TRUE(testing::waitUntil([&] { return !queueThreadRuns(Preset::nemotron().queueLabel); }, 10000));
  // With the queue's thread ended, no job is left to change these counts, so they can be read
  // without waiting.
  EXPECT_EQ(fixture.library.liveStreams(), 0);
  EXPECT_EQ(fixture.library.liveContexts(), 0);
  EXPECT_EQ(fixture.library.badFrees(), 0);
}

}  // namespace ParakeetLiveStreamTests
}  // namespace pellumar
