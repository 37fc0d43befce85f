/*
 * Drives the live preview through a rig whose recorder, clock, text target and engines are
 * scripted, and checks what is decoded, shown and typed. A test starts a dictation, records speech
 * or silence, latches a pause if the segment should count as stable, ticks the clock, answers the
 * pending decode and settles. Settings and the engine registry are put in place before the
 * dictation starts. The later fixtures swap the sample-decoding engine for a streaming one, or for
 * the real Parakeet engines over a scripted library; those are polled in real time, since no test
 * line answers their decodes.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "live/support/LivePreviewRig.h"
#include "live/support/ScriptedParakeetEngines.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app::testing {
namespace {

// The plain rig: the preview is on, and the engine decodes samples but cannot stream.
class LivePreview : public ::testing::Test, public LivePreviewRig {
 protected:
  void listen() { startAndReadField(); }
};

TEST_F(LivePreview, OffItOnlyResetsAndStartsNoTimer) {
  // The rig's constructor switched the preview on, so it has to be switched off before the
  // dictation starts.
  LiveDictationPreferences::setPreviewEnabled(false, defaults);
  listen();
  EXPECT_FALSE(live->hasTimer());
  recorder.record(1, true);
  recorder.latchPause();
  tick();
  EXPECT_TRUE(preview->decodedSizes.empty());
}

TEST_F(LivePreview, ATickDecodesTheStableSegmentAndShowsIt) {
  QStringList published;
  QObject::connect(state.get(), &AppState::liveTranscriptPreviewChanged,
                   [&published](const QString& text) { published.push_back(text); });
  listen();
  EXPECT_TRUE(live->hasTimer());
  EXPECT_TRUE(state->livePreviewEnabled());
  commitPhrase(QStringLiteral("hello there"));
  // One second at 16000 samples a second. A stable segment goes to the engine without the padding
  // a tail gets.
  EXPECT_EQ(preview->decodedSizes, (std::vector<long long>{16000}));
  // The engine answered in lower case; the capital comes from the refinement that settle() waits
  // for.
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("Hello there"));
  EXPECT_EQ(live->committedSampleIndex(), 16000);
  // One commit publishes exactly one change.
  EXPECT_EQ(published, QStringList{QStringLiteral("Hello there")});
}

TEST_F(LivePreview, ASilentStableSegmentAdvancesWithoutADecodeAndResetsTheAgreement) {
  listen();
  recorder.record(1, false);
  recorder.latchPause();
  tick();
  EXPECT_TRUE(preview->decodedSizes.empty());
  // The index moves past the silence although nothing was decoded, so the same second is not
  // looked at again.
  EXPECT_EQ(live->committedSampleIndex(), 16000);
}

TEST_F(LivePreview, TailsShowOnlyWordsTwoDecodesAgreeOn) {
  listen();
  commitPhrase(QStringLiteral("first phrase"));
  // A tail waits at least 0.2 s after the last decode.
  clock.advance(0.3);
  recorder.record(0.5, true);
  tick();
  // An assertion and not an expectation, because answering takes the front of this queue, which
  // must not be empty.
  ASSERT_EQ(preview->pending.size(), 1u);
  // A tail window is padded with half a second of silence.
  EXPECT_EQ(preview->decodedSizes.back(), 8000 + 8000);
  preview->answerText(QStringLiteral("red apples"));
  settle();
  // A first tail decode has nothing to agree with, so "red apples" stays hidden.
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("First phrase"));

  // Two seconds are well past the cadence, and the 0.2 s recorded next is the new audio a further
  // tail needs.
  clock.advance(2);
  recorder.record(0.2, true);
  tick();
  ASSERT_EQ(preview->pending.size(), 1u);
  preview->answerText(QStringLiteral("blue apples"));
  settle();
  // "red apples" and "blue apples" differ at the first word. The "apples" they share does not
  // count, as agreement runs from the front.
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("First phrase"));

  clock.advance(2);
  recorder.record(0.2, true);
  tick();
  ASSERT_EQ(preview->pending.size(), 1u);
  preview->answerText(QStringLiteral("blue apples falling"));
  settle();
  // "blue apples" and "blue apples falling" agree on two words; "falling" was heard once and is
  // held back. The tail is put after the committed phrase.
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("First phrase Blue apples"));
}

TEST_F(LivePreview, ATailNeedsNewAudioAndWaitsForTheCadence) {
  listen();
  recorder.record(0.5, true);
  tick();
  ASSERT_EQ(preview->pending.size(), 1u);
  preview->answerText(QStringLiteral("words"), 0.1);
  settle();
  // The next tail may start 0.2 s after the last one ended at the earliest.
  recorder.record(0.2, true);
  tick();
  // There is new audio, but a tick is shorter than the 0.2 s wait.
  EXPECT_TRUE(preview->pending.empty());
  // Moving the clock is enough: it fires the timer that is due, and the audio recorded above is
  // still waiting.
  clock.advance(0.2);
  EXPECT_EQ(preview->pending.size(), 1u);
}

TEST_F(LivePreview, AResultAfterTheResetChangesNothing) {
  listen();
  speakPhrase();
  ASSERT_EQ(preview->pending.size(), 1u);
  // The reset comes between the request and its answer, so the answer belongs to a session that is
  // over.
  live->resetLivePreviewSession();
  preview->answerText(QStringLiteral("too late"));
  // Lets the late answer be delivered; without it the checks below would pass before anything had
  // arrived.
  settle();
  EXPECT_EQ(live->stableFinalTranscript(), QString());
  EXPECT_EQ(state->liveTranscriptPreview(), QString());
  EXPECT_FALSE(live->isInFlight());
}

TEST_F(LivePreview, AFailedDecodeCommitsNothingAndOffersTheAudioAgainLater) {
  listen();
  speakPhrase();
  preview->fail(EngineFailure(WhisperTranscriptionError::noSpeech));
  settle();
  // The index stays at the start of the phrase, so its samples still count as uncommitted. The
  // flight must end too, or no later decode could start.
  EXPECT_EQ(live->committedSampleIndex(), 0);
  EXPECT_FALSE(live->isInFlight());
}

// A phantom phrase keeps its raw text but adds nothing to the final text or the preview.
TEST_F(LivePreview, APhantomPhraseKeepsItsRawTextOnly) {
  setCommitOnPause(true);
  listen();
  commitPhrase(QStringLiteral("first words"));
  // Taken after the first phrase, which was typed, so that the check below sees only what the
  // phantom adds.
  const auto typed = target.insertions.size();
  // Under 0.6 s of speech "thank you" is what decoders hear in silence.
  commitPhrase(QStringLiteral("thank you"), 0.3);
  EXPECT_EQ(live->stableFinalTranscript(), QStringLiteral("First words"));
  EXPECT_EQ(live->stableRawTranscript(), QStringLiteral("first words thank you"));
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("First words"));
  // Nothing is typed for it, not even a space.
  EXPECT_EQ(target.insertions.size(), typed);
  EXPECT_FALSE(live->isInsertionBlocked());
}

TEST_F(LivePreview, APastedPhraseIsFollowedByOneSpaceAndClearsTheTextBeforeTheCaret) {
  setCommitOnPause(true);
  startAndReadField(FocusedFieldSnapshot{DictationDestination::prose, QString(), QStringLiteral("Dear team,")});
  // Makes sure the text before the caret was there to begin with; otherwise the last check would
  // prove nothing.
  ASSERT_EQ(controller->activeDictationBehavior().textBeforeCursor, QStringLiteral("Dear team,"));
  commitPhrase(QStringLiteral("see you soon"));
  commitPhrase(QStringLiteral("bye for now"));
  // Each insertion carries its own trailing space, so the second phrase needs none in front. The
  // inserted transcript joins the phrases and leaves the last space out.
  EXPECT_EQ(target.insertions, (std::vector<QString>{QStringLiteral("See you soon "), QStringLiteral("Bye for now ")}));
  EXPECT_EQ(live->insertedStableTranscript(), QStringLiteral("See you soon Bye for now"));
  // The text read at the start no longer stands right before the caret once something has been
  // pasted.
  EXPECT_EQ(controller->activeDictationBehavior().textBeforeCursor, QString());
}

// One reason not to type, as a change made to a rig whose dictation is already running.
struct Block {
  const char* name;
  std::function<void(LivePreviewRig&)> arrange;
};

class LiveInsertionBlocks : public ::testing::TestWithParam<Block>, public LivePreviewRig {};

TEST_P(LiveInsertionBlocks, StopLiveInsertionForTheRestOfTheDictation) {
  setCommitOnPause(true);
  startAndReadField();
  // Arranged after the start, as several rows change the behaviour of the active dictation.
  GetParam().arrange(*this);
  commitPhrase(QStringLiteral("first phrase"));
  // These two lines lift the causes that lie in the target: another application, none at all, a
  // mere copy, secure input. The second phrase must still stay pending, which shows that the block
  // outlasts its cause.
  target.frontmost = ScriptedTextTarget::application(targetProcess);
  target.insertResult = TextInserter::InsertResult::pasted;
  commitPhrase(QStringLiteral("second phrase"));
  // A copy that was attempted may be there; nothing after it is.
  EXPECT_LE(target.insertions.size(), 1u);
  EXPECT_TRUE(live->isInsertionBlocked());
  // Text that was only copied does not count as inserted, so both phrases are left for the end of
  // the dictation.
  EXPECT_EQ(live->insertedStableTranscript(), QString());
  EXPECT_EQ(live->pendingStableTranscript(), QStringLiteral("First phrase Second phrase"));
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LiveInsertionBlocks,
    ::testing::Values(
        Block{"reviewBeforeInsert",
              [](LivePreviewRig& rig) { rig.defaults.setBool(InsertionPreferences::reviewBeforeInsertKey, true); }},
        Block{"polished",
              [](LivePreviewRig& rig) {
                rig.controller->activeDictationBehavior().formattingMode = TranscriptFormattingMode::smart;
              }},
        Block{"quietSpeech",
              [](LivePreviewRig& rig) { rig.controller->activeDictationBehavior().speechInputMode = SpeechInputMode::quiet; }},
        Block{"selection",
              [](LivePreviewRig& rig) { rig.controller->activeDictationBehavior().selectedText = QStringLiteral("old"); }},
        Block{"anotherApplicationInFront",
              [](LivePreviewRig& rig) { rig.target.frontmost = ScriptedTextTarget::application(7); }},
        Block{"noFrontmostApplication", [](LivePreviewRig& rig) { rig.target.frontmost.reset(); }},
        Block{"onlyCopied",
              [](LivePreviewRig& rig) { rig.target.insertResult = TextInserter::InsertResult::copiedOnly; }},
        Block{"secureInput",
              [](LivePreviewRig& rig) { rig.target.insertResult = TextInserter::InsertResult::blockedBySecureInput; }}),
    [](const ::testing::TestParamInfo<Block>& info) { return std::string(info.param.name); });

TEST_F(LivePreview, WithoutCommitOnPauseNothingIsTypedAndNothingBlocks) {
  listen();
  commitPhrase(QStringLiteral("just shown"));
  EXPECT_TRUE(target.insertions.empty());
  EXPECT_FALSE(live->isInsertionBlocked());
  // Pending text is not a block: the phrase is finished and simply has not been typed.
  EXPECT_EQ(live->pendingStableTranscript(), QStringLiteral("Just shown"));
}

TEST_F(LivePreview, AnEngineWithoutSamplesDecodesAPrivateFileThatIsRemoved) {
  // This fake does not implement PCMPreviewEngine, so the controller has to give it a file instead
  // of samples.
  auto plain = std::make_shared<platform::FakeSpeechEngine>(platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base")));
  engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{plain}, QStringList{});
  listen();
  recorder.record(1, true);
  recorder.latchPause();
  tick();
  // Polls in real time for up to 5 s, because this fake answers by itself. Settling in each round
  // runs the events the answer depends on.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return !live->isInFlight();
  }, 5000));
  ASSERT_EQ(plain->transcribeCalls().size(), 1);
  const QString path = plain->transcribeCalls().front().audioURL.toLocalFile();
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("pellumar-preview-")));
  EXPECT_TRUE(path.endsWith(QStringLiteral(".wav")));
  EXPECT_FALSE(QFileInfo::exists(path));
  // The folder made for the file goes as well, not just the file.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path()));
  EXPECT_EQ(live->stableFinalTranscript(), QStringLiteral("Whisper-base transcript"));
}

// Streams --------------------------------------------------------------------------------------

class LiveStreaming : public ::testing::Test, public LivePreviewRig {
 protected:
  LiveStreaming() : LivePreviewRig(std::make_shared<ScriptedStreamingEngine>()) {}
  // The cast holds because the constructor put this type into preview; a test that replaces
  // preview must keep the type.
  ScriptedStreamingEngine& streaming() { return static_cast<ScriptedStreamingEngine&>(*preview); }
};

TEST_F(LiveStreaming, CommitOnPauseStartsNoStream) {
  setCommitOnPause(true);
  startAndReadField();
  // The engine could stream but is not even asked, since phrases typed at a pause are decoded in
  // windows.
  EXPECT_TRUE(streaming().starts.empty());
  EXPECT_FALSE(live->isStreaming());
}

TEST_F(LiveStreaming, AStreamThatOpensAfterTheCancelIsCancelled) {
  startAndReadField();
  ASSERT_EQ(streaming().starts.size(), 1u);
  // The start is still unanswered here, so there is no stream yet that the cancel could reach.
  controller->cancelRecording(true);
  auto stream = streaming().openStream();
  settle();
  // The stream arrives with no session to own it and must be closed exactly once, or it would stay
  // open.
  EXPECT_EQ(stream->cancels, 1);
  EXPECT_FALSE(live->isStreaming());
}

TEST_F(LiveStreaming, FeedsAtLeastATenthOfASecond) {
  startAndReadField();
  auto stream = streaming().openStream();
  settle();
  // 1599 samples, one short of the 1600 that make a tenth of a second.
  recorder.record(1599.0 / 16000, true);
  tick();
  EXPECT_TRUE(stream->fed.empty());
  recorder.record(1.0 / 16000, true);
  tick();
  // The samples held back are not lost: 1599 and 1 go out together.
  EXPECT_EQ(stream->fed, (std::vector<long long>{1600}));
  answer(stream->pending, ScriptedStream::Update(LiveStreamUpdate{QStringLiteral("good"), QStringLiteral("morn")}));
  settle();
  // Both parts of the update are shown, joined by a space and without the capital that a refined
  // phrase gets.
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("good morn"));
  recorder.record(1, true);
  // 16000 samples are waiting and 6400 are sent. This feed is left unanswered on purpose; the
  // engine's destructor drops it.
  tick();
  // At most 0.4 s at a time.
  EXPECT_EQ(stream->fed.back(), 6400);
}

TEST_F(LiveStreaming, AFailedFeedTurnsTheSessionToWindows) {
  startAndReadField();
  auto stream = streaming().openStream();
  settle();
  recorder.record(0.2, true);
  tick();
  answer(stream->pending, ScriptedStream::Update(unexpected(EngineFailure::engineSpecific(QStringLiteral("gone")))));
  settle();
  // A stream whose feed failed is still cancelled, once.
  EXPECT_EQ(stream->cancels, 1);
  EXPECT_FALSE(live->isStreaming());
  recorder.record(1, true);
  recorder.latchPause();
  tick();
  // The same engine now decodes the paused phrase as a window, so the preview goes on without the
  // stream.
  EXPECT_EQ(preview->decodedSizes.size(), 1u);
}

// Phrase context -------------------------------------------------------------------------------

// Where a committed phrase starts, how much audio before it the Parakeet engine hears with it.
struct ContextCase {
  const char* name;
  double silenceBefore;   // seconds of silence skipped before the phrase
  double contextSeconds;  // what the engine is given of it
};

// A base before the rig, so that the scripted library outlives the engines the rig holds.
struct WithScriptedParakeet {
  ScriptedParakeetEngines parakeets;
};

// Bases are built from left to right and destroyed in reverse, so WithScriptedParakeet has to stay
// in front of the rig.
class LivePhraseContextOnParakeet : public ::testing::TestWithParam<ContextCase>,
                                    public WithScriptedParakeet,
                                    public LivePreviewRig {
 protected:
  LivePhraseContextOnParakeet() {
    parakeet = parakeets.engine(ParakeetTDTConfiguration::v3());
    // Replaces the registry the rig's constructor made, so the rig's own scripted engine is no
    // longer offered.
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{parakeet},
                                                        QStringList{parakeet->descriptor().id});
  }
  std::shared_ptr<ParakeetTDTEngine> parakeet;
};

// With five seconds of silence the context is 2.5 s: the engine hears 2.5 + 1.0 s, or 56000
// samples, while the committed index moves to 6 s, or 96000. Context is audio heard again and
// never counts as progress.
TEST_P(LivePhraseContextOnParakeet, TheCommittedPhraseIsDecodedAfterItsContextAndTheContextsWordsAreCut) {
  const ContextCase& row = GetParam();
  const double c = row.contextSeconds;
  // The engine's answer: a word heard in the context, one that lies mostly in it, then the phrase.
  if (c > 0) {
    // With c = 1, "earlier" lies at 0 to 0.5 s and "straddled" at 0.7 to 1.1 s, three quarters of
    // it before the border at 1 s. Both are to be cut, while "hello" at 1.15 s stays.
    parakeets.answerWords({{"earlier", {0.0, c * 0.5}}, {"straddled", {c - 0.3, c + 0.1}},
                           {"hello", {c + 0.15, c + 0.45}}, {"there", {c + 0.5, c + 0.9}}});
  } else {
    parakeets.answerWords({{"hello", {0.15, 0.45}}, {"there", {0.5, 0.9}}});
  }
  startAndReadField();
  ASSERT_EQ(live->previewEngine(), parakeet);
  if (row.silenceBefore > 0) {
    // The silence is committed in a tick of its own, so the phrase starts behind it and has audio
    // before it to use as context.
    recorder.record(row.silenceBefore, false);
    recorder.latchPause();
    tick();
  }
  speakPhrase(1.0);
  // The second condition ends the wait when a decode finished but left no text, so the checks
  // below report it at once instead of after 10 s.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return !live->stableFinalTranscript().isEmpty() || (!live->isInFlight() && parakeets.decodedSampleCounts().size() == 1);
  }, 10000));
  ASSERT_EQ(parakeets.decodedSampleCounts(), (std::vector<int>{static_cast<int>(16000 * (c + 1.0))}));
  EXPECT_EQ(live->stableFinalTranscript(), QStringLiteral("Hello there"));
  EXPECT_EQ(live->stableRawTranscript(), QStringLiteral("hello there"));
  EXPECT_EQ(live->committedSampleIndex(), static_cast<long long>(16000 * (row.silenceBefore + 1.0)));
}

// One second of silence is used whole; of five seconds only the last 2.5 s are.
INSTANTIATE_TEST_SUITE_P(Starts, LivePhraseContextOnParakeet,
                         ::testing::Values(ContextCase{"atTheStart", 0, 0}, ContextCase{"afterOneSecond", 1, 1},
                                           ContextCase{"afterFiveSeconds", 5, 2.5}),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

// Only the Parakeet TDT engines are given context.
TEST_F(LivePreview, AnEngineOtherThanParakeetDecodesThePhraseAlone) {
  listen();
  recorder.record(3, false);
  recorder.latchPause();
  tick();
  commitPhrase(QStringLiteral("hello"));
  // Three seconds of audio lie before the phrase, yet only its own 16000 samples are decoded.
  EXPECT_EQ(preview->decodedSizes, (std::vector<long long>{16000}));
}

// Tail windows are shown, never typed: they get trailing silence and no context.
TEST(LivePhraseContextOnParakeetTail, ATailWindowGetsSilenceAfterItAndNoContext) {
  // Declared before the rig, because locals are destroyed in reverse order and the library must
  // outlive the rig's engines.
  ScriptedParakeetEngines parakeets;
  LivePreviewRig rig;
  auto parakeet = parakeets.engine(ParakeetTDTConfiguration::v3());
  rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{parakeet},
                                                          QStringList{parakeet->descriptor().id});
  parakeets.answerWords({{"words", {0.1, 0.4}}});
  rig.startAndReadField();
  rig.recorder.record(3, false);
  rig.recorder.latchPause();
  rig.tick();
  // No pause is latched after this speech, so it is a tail and not a phrase to commit.
  rig.recorder.record(0.5, true);
  rig.tick();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    rig.settle();
    return !rig.live->isInFlight() && parakeets.decodedSampleCounts().size() == 1;
  }, 10000));
  // Half a second of speech and half a second of silence. Context from the three seconds before
  // would make the count larger.
  EXPECT_EQ(parakeets.decodedSampleCounts(), (std::vector<int>{8000 + 8000}));
}

// The Nemotron stream ------------------------------------------------------------------------------

// What the user chose and has, and whether the preview streams with the Nemotron engine.
struct NemotronCase {
  const char* name;
  bool switchOn;
  QString language;
  bool fileInstalled;
  bool commitOnPause;
  // The expected outcome, not a setting.
  bool streams;
};

// GoogleTest finds this by the argument's namespace and prints the name in failures instead of the
// raw bytes of the row.
void PrintTo(const NemotronCase& row, std::ostream* out) { *out << row.name; }

// The chosen engine (the scripted Whisper one) cannot stream; the Nemotron preset's engine, when
// its file is there, is the product's engine over the scripted library.
class NemotronStreamingPreview : public ::testing::TestWithParam<NemotronCase>,
                                 public WithScriptedParakeet,
                                 public LivePreviewRig {
 protected:
  NemotronStreamingPreview() {
    const NemotronCase& row = GetParam();
    nemotron = parakeets.engine(ParakeetTDTConfiguration::nemotron());
    // Building the engine writes its file, so a row without the file has to remove it afterwards.
    if (!row.fileInstalled) QFile::remove(nemotron->modelPath());
    engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{preview, nemotron},
                                                        QStringList{QStringLiteral("whisper-base")});
    defaults.setBool(LiveDictationPreferences::nemotronStreamingKey, row.switchOn);
    setCommitOnPause(row.commitOnPause);
    LanguagePreferences::save(LanguageProfile{row.language, TranscriptionOutputMode::spokenLanguage}, defaults);
  }
  std::shared_ptr<ParakeetTDTEngine> nemotron;
};

TEST_P(NemotronStreamingPreview, StreamsOnlyForEnglishWithTheSwitchOnAndTheFileThere) {
  const NemotronCase& row = GetParam();
  startAndReadField();
  // Shows that the saved language reached the dictation, so a row that does not stream fails to do
  // so for the reason it names.
  ASSERT_EQ(controller->activeDictationBehavior().languageProfile.inputLanguageCode, row.language);
  if (!row.streams) {
    EXPECT_FALSE(live->isStreaming());
    // Both ways of opening a stream are counted, so neither can have been used.
    EXPECT_EQ(parakeets.library.count(ScriptedParakeetEngines::Function::streamBeginLang) +
                  parakeets.library.count(ScriptedParakeetEngines::Function::streamBegin),
              0);
    // The windowed road: the phrase goes to the chosen engine.
    speakPhrase();
    EXPECT_EQ(preview->decodedSizes.size(), 1u);
    return;
  }
  // Already true while the stream is still opening, hence the second check after the wait.
  EXPECT_TRUE(live->isStreaming());
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return !live->isInFlight();
  }, 10000));
  ASSERT_TRUE(live->isStreaming()) << "the stream opened";
  const auto begun = parakeets.library.callsOf(ScriptedParakeetEngines::Function::streamBeginLang);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun.front().language, QByteArray("en"));

  // Queued before the audio is recorded, as the library answers a feed from what was scripted
  // beforehand.
  parakeets.answerStreamWords("good morning");
  // 0.4 s is the most one feed takes, so all 6400 samples go out in a single call.
  recorder.record(0.4, true);
  tick();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return !state->liveTranscriptPreview().isEmpty();
  }, 10000));
  EXPECT_EQ(state->liveTranscriptPreview(), QStringLiteral("good morning"));
  EXPECT_TRUE(preview->decodedSizes.empty()) << "nothing is decoded in windows while the stream runs";
  const auto fed = parakeets.library.callsOf(ScriptedParakeetEngines::Function::streamFeedJson);
  ASSERT_EQ(fed.size(), 1u);
  EXPECT_EQ(fed.front().sampleCount, 6400);
}

// Each row after the first changes one value of it, so a failure points to one condition.
INSTANTIATE_TEST_SUITE_P(
    Choices, NemotronStreamingPreview,
    ::testing::Values(NemotronCase{"onEnglishInstalled", true, QStringLiteral("en"), true, false, true},
                      NemotronCase{"off", false, QStringLiteral("en"), true, false, false},
                      NemotronCase{"onGerman", true, QStringLiteral("de"), true, false, false},
                      NemotronCase{"onWithoutTheFile", true, QStringLiteral("en"), false, false, false},
                      NemotronCase{"onWithCommitOnPause", true, QStringLiteral("en"), true, true, false}),
    [](const ::testing::TestParamInfo<NemotronCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app::testing
