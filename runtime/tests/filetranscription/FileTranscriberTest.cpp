/*
 * Runs whole file transcriptions on generated recordings against a scripted engine and checks
 * windows, events, errors and leftover files. A recording is built with sox, cut into windows by
 * the transcriber, and each window comes back as a text that states its length, so the expected
 * cuts can be read from the transcript. The fixture keeps the engine, the hooks and the event list
 * that a run works with, so a test sets them before it starts the run and clears or replaces them
 * before a second one. The last two tests need no audio, since they check how a request and its
 * window limits are worked out.
 */
#include "pellumar/runtime/filetranscription/FileTranscriber.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <limits>
#include <chrono>
#include <mutex>
#include <thread>

#include "pellumar/platform/audio/WavFile.h"

namespace pellumar {
namespace {

using namespace std::chrono_literals;

// An engine that answers every window with a text naming its length, after `decodeTime` unless it
// is stopped first. It keeps the windows it was given.
class WindowEngine final : public SpeechEngine {
 public:
  explicit WindowEngine(EngineDescriptor descriptor) : descriptor_(std::move(descriptor)) {}
  // Clearing the threads joins each of them, so no worker outlives the engine. This can happen
  // under the lock because a worker never takes it: it works on captured copies and not on the
  // engine.
  ~WindowEngine() override {
    std::lock_guard guard(lock_);
    workers_.clear();
  }

  EngineDescriptor descriptor() const override { return descriptor_; }
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool isAvailable() const override { return true; }
  // The future is already finished when it is returned, so a caller that waits for preparation
  // goes on at once.
  QFuture<Status<EngineFailure>> prepare(std::stop_token) override {
    QPromise<Status<EngineFailure>> promise;
    promise.start();
    promise.addResult(Status<EngineFailure>(Done{}));
    promise.finish();
    return promise.future();
  }

  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile&,
                                                                  const std::optional<QString>&,
                                                                  std::stop_token stop) override {
    const auto contents = readWavFile(audioURL.toLocalFile(), false);
    // Frames are turned into seconds at 16 kHz, so 1,440,000 frames are 90 s. A file that cannot
    // be read is kept as -1, which no expected length matches.
    const double seconds = contents ? static_cast<double>(contents->frames) / 16000.0 : -1;
    {
      std::lock_guard guard(lock_);
      windows_.push_back({QFileInfo(audioURL.toLocalFile()).fileName(), seconds});
    }
    // The hook runs on the calling thread after the window is recorded and with the lock released,
    // so it may call windows() itself. It also runs before decodeTime and answer are copied below,
    // so it can still change how this very call behaves.
    if (onCall) onCall();
    auto promise = std::make_shared<QPromise<Expected<TranscriptionResult, EngineFailure>>>();
    promise->start();
    auto future = promise->future();
    // One decimal is kept, so 1,440,000 frames read "window of 90.0 seconds". The silent flag is
    // read here, after the hook, and gives an empty text instead.
    const QString text = silent ? QString() : QStringLiteral("window of %1 seconds").arg(seconds, 0, 'f', 1);
    std::lock_guard guard(lock_);
    // The worker watches the caller's stop token and not the one of its own jthread. Joining it
    // therefore does not shorten the wait: it ends when decodeTime is up or the caller asks for a
    // stop.
    workers_.emplace_back([promise, stop, text, wait = decodeTime, id = descriptor_.id, answer = answer] {
      const auto until = std::chrono::steady_clock::now() + wait;
      while (std::chrono::steady_clock::now() < until && !stop.stop_requested()) std::this_thread::sleep_for(2ms);
      // Both broken answers skip addResult: noResult finishes an empty future, cancelledFuture
      // cancels it first. They still wait out decodeTime like a normal answer.
      if (answer != Answer::result) {
        // An engine that breaks its promise of a result: the run must not wait for one forever.
        if (answer == Answer::cancelledFuture) promise->future().cancel();
      } else if (stop.stop_requested()) {
        // The stop is looked at again after the wait, so one that arrives just as the time runs
        // out still gives a cancellation and not a text.
        promise->addResult(unexpected(EngineFailure::cancelled()));
      } else {
        promise->addResult(TranscriptionResult(text, text, 0, false, id, 0, {}, 0, {}, {}, false, false,
                                               SubtitleTimingSource::word));
      }
      // Every branch comes through here, since a future that is never finished would block whoever
      // waits for it.
      promise->finish();
    });
    return future;
  }

  // The file name comes without its folder, because the folder differs from run to run. Windows
  // stand in the order of the calls, and a window decoded twice appears twice.
  struct Window {
    QString file;
    double seconds;
  };
  // Returns a copy made under the lock, so a test can go on reading it while another call adds a
  // window.
  std::vector<Window> windows() const {
    std::lock_guard guard(lock_);
    return windows_;
  }

  enum class Answer { result, noResult, cancelledFuture };

  // Copied into the worker as a call starts: a change made later affects the next call, not a
  // decode that is already waiting.
  std::chrono::milliseconds decodeTime{0};
  bool silent = false;
  Answer answer = Answer::result;
  std::function<void()> onCall;

 private:
  EngineDescriptor descriptor_;
  mutable std::mutex lock_;
  std::vector<Window> windows_;
  // Finished threads stay here until the engine is destroyed. Replacing a test's engine therefore
  // joins the old workers once its last owner lets go.
  std::vector<std::jthread> workers_;
};

// An engine whose work follows the length of its audio, so that its windows end at pauses (a
// Whisper engine's fill whole encoder passes instead: FileTranscriberPassWindowsTest).
EngineDescriptor descriptor(bool remote = false) {
  EngineDescriptor made;
  made.id = QStringLiteral("engine-test");
  made.displayName = QStringLiteral("Test Engine");
  made.family = EngineFamily::parakeetTDT;
  // With this set, the transcriber refuses the engine before any event, which
  // UnsupportedFilesAndRemoteEnginesAreRefusedBeforeAnyEvent relies on.
  made.requiresInternet = remote;
  return made;
}

// Holds what one run needs and what it leaves behind. GoogleTest makes a new fixture for each
// test, so hooks, events and folders never carry over from one test to the next.
class FileTranscriberTest : public ::testing::Test {
 protected:
  // A recording made with sox from pieces of tone and silence, in seconds.
  QString recording(const QString& name, const std::vector<std::pair<bool, double>>& parts) {
    QStringList pieces;
    for (size_t i = 0; i < parts.size(); ++i) {
      // The part names are the same in every call, so a later recording in the same test writes
      // over the parts of an earlier one. Only the finished file under its own name lasts.
      const QString piece = folder.filePath(QStringLiteral("part-%1.wav").arg(i));
      QStringList arguments{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                            QStringLiteral("1"), piece, QStringLiteral("synth"), QString::number(parts[i].second)};
      if (parts[i].first) {
        // A tone that rises and falls like syllables, so that it reads as speech throughout.
        arguments << QStringLiteral("sine") << QStringLiteral("300") << QStringLiteral("tremolo") << QStringLiteral("4")
                  << QStringLiteral("90") << QStringLiteral("vol") << QStringLiteral("0.5");
      } else {
        // Silence is the same tone at volume 0, so it has exactly the length asked for and the
        // same format as the pieces it is joined to.
        arguments << QStringLiteral("sine") << QStringLiteral("300") << QStringLiteral("vol") << QStringLiteral("0");
      }
      run(arguments);
      pieces << piece;
    }
    const QString path = folder.filePath(name);
    if (pieces.size() == 1) {
      // A single piece needs no joining. QFile::rename does not replace an existing file, so a
      // name used twice in one test keeps its first recording; the loop over broken.wav asks for
      // the same sound both times.
      QFile::rename(pieces.first(), path);
    } else {
      // Given several inputs, sox writes them one after another into the last argument, so the
      // lengths of the parts add up to the length of the recording.
      run(QStringList(pieces) << path);
    }
    return path;
  }

  // Has to return void, because a failed ASSERT leaves a function with a plain return. It leaves
  // only this one: the test is marked as failed, but recording() goes on.
  void run(const QStringList& arguments) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    ASSERT_TRUE(sox.waitForFinished(60'000));
    ASSERT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().toStdString();
  }

  FileTranscriptionRequest request(const QString& path) {
    // Windows aim at 60 s and may reach 90 s; the lengths expected in the tests follow from these
    // two numbers. The engine is read at each call, so a test may replace it between two runs. The
    // result is dereferenced unchecked, which holds as long as these values are accepted.
    return *FileTranscriptionRequest::make(QUrl::fromLocalFile(path), engine, LanguageProfile::english(),
                                           TranscriptFormattingMode::clean, 60, 90, scratch.path());
  }

  Expected<FileTranscript, FileTranscriptionFailure> transcribe(
      const QString& path, std::optional<DictationPriority> dictation = std::nullopt, std::stop_source stop = {},
      const std::optional<FileTranscriptionCheckpoint>& resume = std::nullopt,
      const FileTranscriber::CheckpointSaver& save = {}) {
    // Without a formatter of its own, a test gets upper case, which keeps the formatted text apart
    // from the raw one in the comparisons.
    const FileTranscriber::PieceFormatter format =
        formatter ? formatter : [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text.toUpper(); };
    return FileTranscriber::transcribe(
        request(path), format, dictation,
        [this](const FileTranscriptionEvent& event) {
          // Stored before the hook runs, so a hook that stops the run or starts a dictation leaves
          // its own event in the list.
          events.push_back(event);
          if (onEvent) onEvent(event);
        },
        stop.get_token(), resume, save, transform, rewrite);
  }

  // Lists folders as well as files, so a run that deletes its windows but leaves their folder
  // behind is noticed too.
  bool scratchIsEmpty() const { return QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty(); }

  std::vector<double> windowSeconds() const {
    std::vector<double> seconds;
    for (const auto& window : engine->windows()) seconds.push_back(window.seconds);
    return seconds;
  }

  QTemporaryDir folder;
  // Separate from the folder of the recordings, so that anything found here after a run was left
  // by the run itself.
  QTemporaryDir scratch;
  std::shared_ptr<WindowEngine> engine = std::make_shared<WindowEngine>(descriptor());
  // Grows over all runs of a test. A test that checks the events of a second run clears it first.
  std::vector<FileTranscriptionEvent> events;
  std::function<void(const FileTranscriptionEvent&)> onEvent;
  FileTranscriber::PieceFormatter formatter;
  FileTranscriber::ResultTransform transform;
  FileTranscriber::PieceRewrite rewrite;
};

TEST_F(FileTranscriberTest, WindowsEndAtThePauseThatFollowsTheWindowLength) {
  // The pauses lie at 29.3 to 30.3 s and at 61.8 to 62.8 s of the 70 s. Only the second comes
  // after the 60 s a window aims at, and it comes before the 90 s maximum.
  const QString path = recording(QStringLiteral("talk.wav"), {{true, 29.3}, {false, 1}, {true, 31.5}, {false, 1}, {true, 7.2}});
  const auto transcript = transcribe(path);
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();
  const auto seconds = windowSeconds();
  ASSERT_EQ(seconds.size(), 2u);
  // The pause near 30 s is too early; the one near 62.5 s closes the first window.
  EXPECT_NEAR(seconds[0], 62.5, 0.3);
  // Together the windows cover the whole recording: the cut at the pause neither drops nor repeats
  // sound.
  EXPECT_NEAR(seconds[0] + seconds[1], 70, 0.01);
  EXPECT_EQ(transcript->sourceFileName, QStringLiteral("talk.wav"));
  EXPECT_EQ(transcript->formattingMode, TranscriptFormattingMode::clean);
  EXPECT_NEAR(transcript->mediaDurationSeconds, 70, 0.01);
  EXPECT_EQ(transcript->segments.size(), 2u);
  EXPECT_EQ(transcript->formattedText, transcript->rawText.toUpper());
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, WithoutPausesWindowsAreClosedAtTheMaximum) {
  const auto transcript = transcribe(recording(QStringLiteral("lecture.wav"), {{true, 240}}));
  ASSERT_TRUE(transcript);
  // 240 s without a pause give 90, 90 and the 60 s that remain. The lengths can be compared
  // exactly because each is a whole number of seconds at 16,000 frames.
  EXPECT_EQ(windowSeconds(), (std::vector<double>{90, 90, 60}));
  // The events: the first progress, then per window its piece, the formatted text and its progress.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(std::get<FileTranscriptionEvents::Progress>(events.front()), (FileTranscriptionEvents::Progress{0, 240}));
  size_t pieces = 0;
  for (const auto& event : events) pieces += std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event);
  EXPECT_EQ(pieces, 3u);
  EXPECT_EQ(std::get<FileTranscriptionEvents::Progress>(events.back()), (FileTranscriptionEvents::Progress{240, 240}));
  EXPECT_EQ(engine->windows().front().file, QStringLiteral("window-0.wav"));
}

TEST_F(FileTranscriberTest, ATailShorterThanPointThreeSecondsGivesNoPieceButItsProgress) {
  // The first window closes at the 90 s maximum and leaves 0.2 s, which is below the 0.3 s limit,
  // so the engine gets one window and not two.
  const auto transcript = transcribe(recording(QStringLiteral("tail.wav"), {{true, 90.2}}));
  ASSERT_TRUE(transcript);
  EXPECT_EQ(engine->windows().size(), 1u);
  // The tail's own progress comes just before the closing one; the first piece's formatted text
  // may come in between, from the formatting beside the run.
  std::vector<FileTranscriptionEvents::Progress> progress;
  for (const auto& event : events) {
    if (const auto* step = std::get_if<FileTranscriptionEvents::Progress>(&event)) progress.push_back(*step);
  }
  ASSERT_GE(progress.size(), 2u);
  EXPECT_NEAR(progress[progress.size() - 2].processedSeconds, 90.2, 0.001);
}

TEST_F(FileTranscriberTest, NoSpeechEndsTheRunAndLeavesNoFilesBehind) {
  // The tone still makes a window that reaches the engine. It is the empty text coming back that
  // leaves the run without speech.
  engine->silent = true;
  const auto transcript = transcribe(recording(QStringLiteral("quiet.wav"), {{true, 5}}));
  ASSERT_FALSE(transcript);
  EXPECT_EQ(std::get<FileTranscriptionError>(transcript.error()), FileTranscriptionError::noSpeech());
  for (const auto& event : events) EXPECT_TRUE(std::holds_alternative<FileTranscriptionEvents::Progress>(event));
  // One progress more than the opening one: a window without text still counts as processed, but
  // it reports no piece and no formatted text.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, UnsupportedFilesAndRemoteEnginesAreRefusedBeforeAnyEvent) {
  const QString path = recording(QStringLiteral("talk.wav"), {{true, 1}});
  const QString ogg = folder.filePath(QStringLiteral("talk.ogg"));
  // The copy holds the same WAV data as the file that is accepted elsewhere, so the refusal can
  // only come from its name.
  QFile::copy(path, ogg);
  auto refused = transcribe(ogg);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<FileTranscriptionError>(refused.error()), FileTranscriptionError::unsupportedFile(QStringLiteral("talk.ogg")));
  engine = std::make_shared<WindowEngine>(descriptor(true));
  refused = transcribe(path);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<FileTranscriptionError>(refused.error()),
            FileTranscriptionError::cloudEngineNotAllowed(QStringLiteral("Test Engine")));
  // Nothing clears the list between the two runs, so this covers both refusals.
  EXPECT_TRUE(events.empty());
}

TEST_F(FileTranscriberTest, ADictationStartingMidWindowIsGivenWayToAndTheWindowIsDecodedAgain) {
  std::atomic<bool> dictating = false;
  std::atomic<bool> seen = false;
  // Declared after the two flags its thread uses, so it is joined before they are destroyed.
  std::jthread dictation;
  // Far longer than the dictation, so that only an abandoned attempt lets the second one start soon.
  engine->decodeTime = 60s;
  int calls = 0;
  engine->onCall = [&] {
    if (++calls != 1) return;
    // The user starts a dictation while the first attempt decodes, and finishes it once the run
    // has seen it, however late a busy machine lets the run look.
    dictating = true;
    dictation = std::jthread([&] {
      while (!seen) std::this_thread::sleep_for(5ms);
      dictating = false;
    });
  };
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point secondAttempt;
  // Wraps the hook set above: the capture copies the old hook before the assignment replaces it.
  // The old one counts the call, so it has to run before calls is compared with 2.
  engine->onCall = [&, first = engine->onCall]() mutable {
    first();
    if (calls == 2) {
      secondAttempt = std::chrono::steady_clock::now();
      // Takes effect for this same second attempt, because the engine copies decodeTime after the
      // hook returns. Otherwise the retry would take the full 60 s as well.
      engine->decodeTime = 0ms;
    }
  };
  const auto transcript = transcribe(recording(QStringLiteral("call.wav"), {{true, 5}}),
                                     DictationPriority{[&] {
                                                         const bool now = dictating.load();
                                                         // Set only after a yes has been read, which lets the
                                                         // helper thread end the dictation. The run is thus
                                                         // sure to see it at least once.
                                                         if (now) seen = true;
                                                         return now;
                                                       },
                                                       0.1});
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();
  const auto windows = engine->windows();
  ASSERT_EQ(windows.size(), 2u);
  // The same file name twice shows that the interrupted window itself is decoded again and not
  // skipped.
  EXPECT_EQ(windows[0].file, windows[1].file);
  // The first attempt was abandoned well before its 60 s were up (a loaded machine may take a few
  // seconds to notice the dictation and its end).
  EXPECT_LT(secondAttempt - started, 30s);
  // Nothing was reported for the abandoned attempt: one piece, then its formatted text and progress.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(events[1]));
  EXPECT_EQ(std::get<FileTranscriptionEvents::RawPieceAppended>(events[1]).piece.index, 0);
}

TEST_F(FileTranscriberTest, AnEngineThatEndsWithoutAResultEndsTheRunAsACancellation) {
  for (const auto answer : {WindowEngine::Answer::noResult, WindowEngine::Answer::cancelledFuture}) {
    SCOPED_TRACE(answer == WindowEngine::Answer::noResult ? "no result" : "cancelled future");
    // A new engine for each answer, so that the count of one window below belongs to this round
    // alone.
    engine = std::make_shared<WindowEngine>(descriptor());
    engine->answer = answer;
    events.clear();
    const auto transcript = transcribe(recording(QStringLiteral("broken.wav"), {{true, 5}}));
    ASSERT_FALSE(transcript);
    EXPECT_TRUE(isCancellation(transcript.error()));
    EXPECT_EQ(engine->windows().size(), 1u);
    EXPECT_TRUE(scratchIsEmpty());
  }
}

TEST_F(FileTranscriberTest, StoppingTheRunEndsItAndRemovesItsFolder) {
  std::stop_source stop;
  onEvent = [&](const FileTranscriptionEvent& event) {
    // Copies of a stop_source share one state, so the request made here reaches the token of the
    // copy that was handed to transcribe().
    if (std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event)) stop.request_stop();
  };
  const auto transcript = transcribe(recording(QStringLiteral("long.wav"), {{true, 200}}), std::nullopt, stop);
  ASSERT_FALSE(transcript);
  EXPECT_TRUE(isCancellation(transcript.error()));
  // 200 s would make three windows of 90, 90 and 20 s. The stop comes with the first piece, so the
  // second window is never given to the engine.
  EXPECT_EQ(engine->windows().size(), 1u);
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, ASavedCheckpointResumesOnlyTheRest) {
  const QString path = recording(QStringLiteral("lecture.wav"), {{true, 240}});
  std::vector<FileTranscriptionCheckpoint> saved;
  const auto whole = transcribe(path, std::nullopt, {}, std::nullopt, [&](const FileTranscriptionCheckpoint& checkpoint) {
    saved.push_back(checkpoint);
    return Status<FileSystemError>(Done{});
  });
  ASSERT_TRUE(whole);
  // One checkpoint for each of the windows of 90, 90 and 60 s.
  ASSERT_EQ(saved.size(), 3u);
  for (const auto& checkpoint : saved) EXPECT_TRUE(checkpoint.isValid());
  // The position counts samples at 16 kHz: 90 s are 1,440,000.
  EXPECT_EQ(saved[0].processedSamples(), 90 * 16000);

  // Going on after the first window: only the last 150 s are decoded, and the transcript is whole.
  engine = std::make_shared<WindowEngine>(descriptor());
  events.clear();
  const auto resumed = transcribe(path, std::nullopt, {}, saved[0]);
  ASSERT_TRUE(resumed) << describe(resumed.error()).toStdString();
  EXPECT_EQ(windowSeconds(), (std::vector<double>{90, 60}));
  // The numbering goes on from the checkpoint: window 0 is already done, so the first file decoded
  // now is window-1.
  EXPECT_EQ(engine->windows().front().file, QStringLiteral("window-1.wav"));
  // The engine hears only the last 150 s here, so the text and the segment of the first 90 s can
  // come from nowhere but the checkpoint.
  EXPECT_EQ(resumed->rawText, whole->rawText);
  EXPECT_EQ(resumed->segments, whole->segments);
  // Progress starts at the resumed position and not at 0, so the part already done counts as
  // processed from the first event on.
  EXPECT_EQ(std::get<FileTranscriptionEvents::Progress>(events[0]), (FileTranscriptionEvents::Progress{90, 240}));
  EXPECT_TRUE(std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(events[1]));
  EXPECT_TRUE(std::holds_alternative<FileTranscriptionEvents::FormattedTextUpdated>(events[2]));
}

// A checkpoint that cannot be resumed used to be reported as unreadable sound; it has its own
// errors now, before the engine hears anything.
TEST_F(FileTranscriberTest, ACheckpointThatCannotBeResumedSaysWhy) {
  const QString path = recording(QStringLiteral("short.wav"), {{true, 5}});
  // A negative position is enough to make the checkpoint invalid, whatever the recording holds.
  const FileTranscriptionCheckpoint invalid(-1, {}, {}, QStringLiteral("m"));
  auto refused = transcribe(path, std::nullopt, {}, invalid);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<FileTranscriptionError>(refused.error()), FileTranscriptionError::invalidResumeCheckpoint());
  EXPECT_TRUE(events.empty());

  // 160,000 samples are 10 s, while the recording has 5 s or 80,000 samples. The checkpoint is
  // well formed in itself, so it gets the error about its position and not the one above.
  const FileTranscriptionCheckpoint beyond(10 * 16000, {}, {}, QStringLiteral("m"));
  refused = transcribe(path, std::nullopt, {}, beyond);
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<FileTranscriptionError>(refused.error()), FileTranscriptionError::resumePositionExceedsRecording());
  EXPECT_TRUE(engine->windows().empty());
  EXPECT_TRUE(scratchIsEmpty());
}

// A stopped run used to wait for the formatting of its last piece, and that formatting for an idle
// dictation; the formatter now hears the stop and the run ends at once.
TEST_F(FileTranscriberTest, StoppingTheRunEndsAPieceThatIsBeingFormatted) {
  std::stop_source stop;
  formatter = [&](const FileTranscriptPiece& piece, std::stop_token stopped) {
    // Asking for the stop from inside the formatter makes sure that the piece is being formatted
    // when the stop comes.
    stop.request_stop();
    // The 10 s bound ends the wait even if the stop is never passed on. The run would then take
    // longer than the 5 s allowed below, so the test fails instead of hanging.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!stopped.stop_requested() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    return piece.text;
  };
  const auto started = std::chrono::steady_clock::now();
  const auto transcript = transcribe(recording(QStringLiteral("slow.wav"), {{true, 5}}), std::nullopt, stop);
  ASSERT_FALSE(transcript);
  EXPECT_TRUE(isCancellation(transcript.error()));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_TRUE(scratchIsEmpty());
}

// The rewrite used to be given the engine's own result while the piece kept the transformed one,
// so a correction could belong to a text the transcript does not hold.
TEST_F(FileTranscriberTest, TheRewriteCorrectsTheTransformedResultThatThePieceKeeps) {
  std::vector<QString> rewriteSaw;
  std::vector<bool> windowFileThere;
  transform = [&](const TranscriptionResult& result, const QUrl& audio) -> Expected<TranscriptionResult, FileTranscriptionFailure> {
    // The transform and the rewrite both get the address of the window's file, so it must not be
    // deleted before they have run.
    windowFileThere.push_back(QFile::exists(audio.toLocalFile()));
    TranscriptionResult changed = result;
    changed.rawTranscript = QStringLiteral("transformed ") + result.rawTranscript;
    changed.finalTranscript = QStringLiteral("transformed ") + result.finalTranscript;
    changed.modelID = QStringLiteral("refiner");
    return changed;
  };
  rewrite = [&](const TranscriptionResult& result, const QUrl& audio,
                const FileTranscriptPiece& piece) -> Expected<std::optional<QString>, FileTranscriptionFailure> {
    windowFileThere.push_back(QFile::exists(audio.toLocalFile()));
    rewriteSaw.push_back(result.finalTranscript + QStringLiteral(" | ") + piece.text);
    // An empty optional means that there is nothing to correct, which is no failure: the piece is
    // still reported, with no corrected text.
    if (piece.index == 1) return std::optional<QString>{};
    return std::optional<QString>(QStringLiteral("corrected: ") + piece.text);
  };
  const auto transcript = transcribe(recording(QStringLiteral("lecture.wav"), {{true, 150}}));
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();
  ASSERT_EQ(rewriteSaw.size(), 2u);
  // 150 s make windows of 90 and 60 s. Both halves carry the transformed text, so the result and
  // the piece given to the rewrite agree.
  EXPECT_EQ(rewriteSaw[0], QStringLiteral("transformed window of 90.0 seconds | transformed window of 90.0 seconds"));
  std::vector<FileTranscriptPiece> pieces;
  for (const auto& event : events) {
    if (const auto* piece = std::get_if<FileTranscriptionEvents::RawPieceAppended>(&event)) pieces.push_back(piece->piece);
  }
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, QStringLiteral("transformed window of 90.0 seconds"));
  EXPECT_EQ(pieces[0].correctedText, std::optional<QString>(QStringLiteral("corrected: transformed window of 90.0 seconds")));
  EXPECT_EQ(pieces[1].correctedText, std::nullopt);
  EXPECT_EQ(transcript->modelID, QStringLiteral("refiner"));
  // Four entries: the transform and the rewrite for each of the two windows.
  EXPECT_EQ(windowFileThere, (std::vector<bool>{true, true, true, true}));
  EXPECT_TRUE(scratchIsEmpty());
}

TEST_F(FileTranscriberTest, AFailingTransformOrRewriteEndsTheRunAndLeavesNoFilesBehind) {
  const FileSystemError failure{FileSystemError::Kind::readFailed, QStringLiteral("the refiner is gone")};
  const QString path = recording(QStringLiteral("talk.wav"), {{true, 5}});
  transform = [&](const TranscriptionResult&, const QUrl&) -> Expected<TranscriptionResult, FileTranscriptionFailure> {
    return unexpected(FileTranscriptionFailure(failure));
  };
  auto ended = transcribe(path);
  ASSERT_FALSE(ended);
  EXPECT_EQ(std::get<FileSystemError>(ended.error()), failure);
  EXPECT_TRUE(scratchIsEmpty());

  // Removed so that the second run gets as far as the rewrite, which is then the one step that can
  // fail.
  transform = {};
  rewrite = [&](const TranscriptionResult&, const QUrl&,
                const FileTranscriptPiece&) -> Expected<std::optional<QString>, FileTranscriptionFailure> {
    return unexpected(FileTranscriptionFailure(failure));
  };
  events.clear();
  ended = transcribe(path);
  ASSERT_FALSE(ended);
  EXPECT_EQ(std::get<FileSystemError>(ended.error()), failure);
  // A piece is reported only after its rewrite has succeeded, so a failing rewrite leaves no piece
  // behind in the events.
  for (const auto& event : events) EXPECT_FALSE(std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event));
  EXPECT_TRUE(scratchIsEmpty());
}

// A recording cut off after its first minutes (a copy that stopped, a full disk) used to be
// transcribed almost to its end and then refused whole; what it holds is kept, and the
// transcript's length is the sound that was there, not the length the container states.
TEST_F(FileTranscriberTest, ARecordingCutOffLaterKeepsWhatItHolds) {
  const QString whole = recording(QStringLiteral("meeting.wav"), {{true, 150}});
  const QString mp3 = folder.filePath(QStringLiteral("meeting.mp3"));
  QProcess ffmpeg;
  // At a steady 64 kbit/s the size of the file follows its playing time, which is why cutting
  // bytes below cuts seconds in the same proportion.
  ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), whole,
                                          QStringLiteral("-b:a"), QStringLiteral("64k"), mp3});
  ASSERT_TRUE(ffmpeg.waitForFinished(60'000));
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
  QFile file(mp3);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(file.size() * 2 / 3));  // about 100 s of the 150 s it states
  file.close();

  const auto transcript = transcribe(mp3);
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();
  EXPECT_NEAR(transcript->mediaDurationSeconds, 100, 2);
  // About 100 s of sound give one window of 90 s and one of about 10 s.
  EXPECT_EQ(windowSeconds().size(), 2u);
  EXPECT_FALSE(transcript->rawText.isEmpty());
  // The run opens with the length the file states, 150 s, because the missing end shows only as
  // the sound is read. The closing progress then uses the length actually found for both of its
  // numbers.
  EXPECT_NEAR(std::get<FileTranscriptionEvents::Progress>(events.front()).totalSeconds, 150, 0.5);
  const auto& last = std::get<FileTranscriptionEvents::Progress>(events.back());
  EXPECT_EQ(last.processedSeconds, transcript->mediaDurationSeconds);
  EXPECT_EQ(last.totalSeconds, transcript->mediaDurationSeconds);
  EXPECT_TRUE(scratchIsEmpty());
}

// A piece used to be formatted in line as soon as it was decoded, dictation or not; its formatting
// now waits, beside the run, until the dictation is over.
TEST_F(FileTranscriberTest, APieceIsFormattedOnlyOnceADictationIsOver) {
  // The user starts dictating as the first piece comes in; the dictation ends once the run has
  // asked three times whether it still goes on.
  std::atomic<int> dictatingAnswers = 0;
  std::atomic<bool> dictating = false;
  onEvent = [&](const FileTranscriptionEvent& event) {
    if (std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event)) dictating = true;
  };
  const DictationPriority priority{[&] {
                                     if (!dictating) return false;
                                     // The third yes ends the dictation but is still answered with
                                     // yes, so the run hears yes three times and no from the
                                     // fourth question on. Questions asked before the first piece
                                     // are not counted.
                                     if (++dictatingAnswers >= 3) dictating = false;
                                     return true;
                                   },
                                   0.01};
  std::vector<bool> formattedWhileDictating;
  formatter = [&](const FileTranscriptPiece& piece, std::stop_token) {
    // Notes the flag at the moment of formatting. The single false expected below means one piece,
    // formatted once, after the dictation had ended.
    formattedWhileDictating.push_back(dictating.load());
    return piece.text.toUpper();
  };
  const auto transcript = transcribe(recording(QStringLiteral("memo.wav"), {{true, 5}}), priority);
  ASSERT_TRUE(transcript) << describe(transcript.error()).toStdString();
  EXPECT_EQ(formattedWhileDictating, std::vector<bool>{false});
  EXPECT_GE(dictatingAnswers.load(), 3);
  EXPECT_EQ(transcript->formattedText, transcript->rawText.toUpper());
  // The formatted text still follows its piece.
  const auto piece = std::find_if(events.begin(), events.end(), [](const FileTranscriptionEvent& event) {
    return std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event);
  });
  const auto formatted = std::find_if(events.begin(), events.end(), [](const FileTranscriptionEvent& event) {
    return std::holds_alternative<FileTranscriptionEvents::FormattedTextUpdated>(event);
  });
  // Checked first because a search that finds nothing returns end(), and a piece found earlier
  // would then pass the comparison below.
  ASSERT_NE(formatted, events.end());
  EXPECT_LT(piece, formatted);
}

TEST(FileTranscriptionRequestTest, WindowLengthsThatAreNoNumberOfSecondsAreRefused) {
  const auto engine = std::make_shared<WindowEngine>(descriptor());
  const auto make = [&](double window, double maximum) {
    return FileTranscriptionRequest::make(QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav")), engine,
                                          LanguageProfile::english(), TranscriptFormattingMode::smart, window, maximum,
                                          QStringLiteral("/tmp"));
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(make(nan, 90));
  EXPECT_FALSE(make(inf, 90));
  EXPECT_FALSE(make(60, inf));
  EXPECT_FALSE(make(0, 90));
  // A maximum below the window length is not refused but raised to it, so 60 and 30 give 60 and
  // 60.
  const auto lower = make(60, 30);
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->maximumWindowSeconds, 60);
  // A maximum that is not a number is treated like one that is too low and becomes 60, while an
  // infinite one is refused above.
  const auto notANumber = make(60, nan);
  ASSERT_TRUE(notANumber);
  EXPECT_EQ(notANumber->maximumWindowSeconds, 60);
}

TEST(FileTranscriberWindowLimitsTest, EnginesThatCannotBeStoppedGetShortWindowsWhenYielding) {
  EngineDescriptor parakeet = descriptor();
  parakeet.family = EngineFamily::parakeetTDT;
  parakeet.id = QStringLiteral("no-benchmark");
  const auto request = *FileTranscriptionRequest::make(QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav")),
                                                       std::make_shared<WindowEngine>(parakeet), LanguageProfile::english(),
                                                       TranscriptFormattingMode::smart, 60, 90, QStringLiteral("/tmp"));
  // With yielding on, the maximum drops from 90 to 20 s and the window keeps its share of it: 20 *
  // 60 / 90 = 13.333.
  const auto [window, maximum] = FileTranscriber::windowLimits(request, true);
  EXPECT_NEAR(window, 13.333, 0.001);
  EXPECT_EQ(maximum, 20);
  // Without yielding, the request's own lengths come back unchanged, so the short windows are used
  // only where a dictation may have to wait for the engine.
  EXPECT_EQ(FileTranscriber::windowLimits(request, false), (std::pair<double, double>{60, 90}));
}

}  // namespace
}  // namespace pellumar
