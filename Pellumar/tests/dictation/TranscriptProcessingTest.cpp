/*
 * Checks the steps that turn an engine's result into the text of a dictation: the quick
 * refinement, its merge with the correction rules, and the fuller pass that formats, continues a
 * sentence, expands snippets or handles a voice edit. The helpers build a result with one segment
 * and a behavior with a fresh performance trace, and tests read that trace to learn whether
 * formatting ran at all. Fix counts and the metrics version travel with the text through the
 * steps, so many tests check them beside it. The background form is held against the direct one,
 * which must give the same text.
 */
#include "flow/dictation/transcript/TranscriptProcessing.h"

#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <memory>

#include "flow/dictation/transcript/LivePreviewFallback.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/FormattingChangeCounter.h"
#include "pellumar/core/text/edit/VoiceEditor.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {
namespace {

using Stage = DictationPerformanceTrace::Stage;

// The single segment holds the final text and the timing source is `segment`, so a test can tell
// whether a later step kept the result whole or dropped its timing.
TranscriptionResult engineResult(const QString& raw, const QString& final) {
  std::vector<TranscriptSegment> segments{TranscriptSegment(final, 0.0, 1.0)};
  return TranscriptionResult(raw, final, 0, false, QStringLiteral("whisper-base"), 0.4, std::move(segments), 0, {}, {},
                             false, false, SubtitleTimingSource::segment);
}

// Raw and final text are the same and no rule was used. Metrics version 1 is the countable state,
// so a pass that cannot count shows as a drop to 0.
ProcessedTranscription processedText(const QString& text) {
  return ProcessedTranscription{engineResult(text, text), {}, 1};
}

// Each call makes a new trace, so stages reached in one test or case cannot show up in another.
// Copies of the returned behavior share the trace through its pointer.
ActiveDictationBehavior behaviour(TranscriptFormattingMode mode = TranscriptFormattingMode::clean) {
  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguageProfile::english();
  behavior.formattingMode = mode;
  behavior.performanceTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  return behavior;
}

// Looks through a snapshot of the trace for the stage. The trace pointer is followed unchecked, so
// the behavior must carry one, as those from behaviour() do.
bool reached(const ActiveDictationBehavior& behavior, Stage stage) {
  const auto observations = behavior.performanceTrace->snapshot();
  return std::any_of(observations.begin(), observations.end(), [&](const auto& o) { return o.stage == stage; });
}

TEST(ProcessedTranscriptionTest, CombiningKeepsAnUntouchedResultWholeAndCountsEveryFix) {
  const auto result = engineResult(QStringLiteral("so we meet at noon"), QStringLiteral("so we meet at noon"));
  // The refinement gives back the same text with no fixes and there are no rules, so nothing
  // changed and the result must compare equal as a whole, not just in its text.
  const auto unchanged = ProcessedTranscription::combining(result, InstantRefineResult{result.finalTranscript, 0, false}, std::nullopt);
  EXPECT_EQ(unchanged.result, result) << "segments and their timing source stay";
  EXPECT_EQ(unchanged.metricsVersion, 1);

  const auto refined = ProcessedTranscription::combining(result, InstantRefineResult{QStringLiteral("We meet at noon"), 2, false},
                                                         std::nullopt);
  EXPECT_EQ(refined.result.finalTranscript, QStringLiteral("We meet at noon"));
  EXPECT_EQ(refined.result.rawTranscript, result.rawTranscript);
  EXPECT_EQ(refined.result.correctionCount, 2);
  EXPECT_TRUE(refined.result.segments.empty()) << "the old segments no longer fit the text";
  // With the segments gone the timing source moves from `segment` to `word`; leaving it would
  // point at timing the result no longer has.
  EXPECT_EQ(refined.result.wordTimingSource, SubtitleTimingSource::word);

  // The rules' text replaces the refinement's, while the fixes add up: 2 from the refinement and 1
  // from the rule's usage make 3. The usages are handed on as well, so the rule that was applied
  // stays known.
  const CorrectionApplication rules{QStringLiteral("We meet at 12"), {CorrectionUsage{QUuid::createUuid(), 1}}};
  const auto corrected = ProcessedTranscription::combining(result, InstantRefineResult{QStringLiteral("We meet at noon"), 2, false}, rules);
  EXPECT_EQ(corrected.result.finalTranscript, QStringLiteral("We meet at 12"));
  EXPECT_EQ(corrected.result.correctionCount, 3);
  EXPECT_EQ(corrected.correctionUsages, rules.usages);
}

// A count of nullopt means the pass could not count, which differs from counting 0 fixes. It
// leaves the earlier 2 fixes standing but sets the metrics version to 0, and a later pass that can
// count does not bring it back to 1.
TEST(ProcessedTranscriptionTest, APassThatCannotCountMakesTheMetricsIncomparable) {
  const auto start = processedText(QStringLiteral("hello"));
  const auto counted = start.replacingFinalTranscript(QStringLiteral("Hello."), 2);
  EXPECT_EQ(counted.result.correctionCount, 2);
  EXPECT_EQ(counted.metricsVersion, 1);
  const auto uncounted = counted.replacingFinalTranscript(QStringLiteral("Hello!"), std::nullopt);
  EXPECT_EQ(uncounted.result.correctionCount, 2);
  EXPECT_EQ(uncounted.metricsVersion, 0);
  EXPECT_EQ(uncounted.replacingFinalTranscript(QStringLiteral("Hello!!"), 0).metricsVersion, 0) << "0 fixes keep 0";
}

TEST(LivePreviewFallbackTest, TheLiveTextBecomesAPartialTranscriptionOfItsOwnEngine) {
  LivePreviewFallback fallback;
  // A default fallback has no final text yet, and that alone decides: the engine name passed in
  // does not make a result out of nothing.
  EXPECT_FALSE(fallback.processed(QStringLiteral("whisper-base"))) << "no final text, nothing to fall back on";
  fallback.rawTranscript = QStringLiteral("see you soon");
  fallback.finalTranscript = QStringLiteral("See you soon.");
  fallback.correctionCount = 1;
  fallback.processingDurationSeconds = 0.3;
  fallback.correctionUsages = {CorrectionUsage{QUuid::createUuid(), 1}};
  // No model is set on the fallback yet, so the name passed in is used. The result is marked
  // partial and has metrics version 0 although a fix count of 1 comes along, which keeps it apart
  // from a full transcription in the figures.
  const auto unnamed = fallback.processed(QStringLiteral("whisper-base"));
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->result.modelID, QStringLiteral("whisper-base"));
  EXPECT_TRUE(unnamed->result.isPartial);
  EXPECT_EQ(unnamed->result.rawTranscript, QStringLiteral("see you soon"));
  EXPECT_EQ(unnamed->result.correctionCount, 1);
  EXPECT_EQ(unnamed->correctionUsages, fallback.correctionUsages);
  EXPECT_EQ(unnamed->metricsVersion, 0);
  // Once the fallback knows its own engine, that name wins over the one passed in.
  fallback.modelID = QStringLiteral("parakeet-tdt-v3");
  EXPECT_EQ(fallback.processed(QStringLiteral("whisper-base"))->result.modelID, QStringLiteral("parakeet-tdt-v3"));
}

// The refinement is static and takes its choices from the behavior, so no processing or settings
// store is needed here. With formatting off even the filler "um" stays; with `clean` it goes and
// counts as at least one fix.
TEST(TranscriptProcessingTest, QuickRefinementCleansOnlyWhenFormattingIsOn) {
  const auto result = engineResult(QStringLiteral("um so the meeting is at noon"), QStringLiteral("um so the meeting is at noon"));
  const auto off = TranscriptProcessing::refined(result, behaviour(TranscriptFormattingMode::off));
  EXPECT_EQ(off.result.finalTranscript, result.finalTranscript);
  EXPECT_EQ(off.result.segments.size(), 1u) << "an untouched result stays whole";
  const auto clean = TranscriptProcessing::refined(result, behaviour(TranscriptFormattingMode::clean));
  EXPECT_FALSE(clean.result.finalTranscript.startsWith(QStringLiteral("um"))) << clean.result.finalTranscript.toStdString();
  EXPECT_GE(clean.result.correctionCount, 1);
}

// The formatting's answer comes back through the event loop, and what asked may be gone by then:
// the context, or the processing itself while the context stands. Either way the answer reaches
// nobody and writes nothing into a processing that is gone.
TEST(TranscriptProcessingTest, AFormattingAnswerReachesItsCallerOnlyWhileTheContextAndTheProcessingLive) {
  struct Case {
    const char* what;
    bool contextGoes;
    bool processingGoes;
  };
  for (const Case& c : {Case{"both still there", false, false}, Case{"the context gone", true, false},
                        Case{"the processing gone", false, true}}) {
    SCOPED_TRACE(c.what);
    InMemorySettingsStore defaults;
    auto context = std::make_unique<QObject>();
    auto processing = std::make_unique<TranscriptProcessing>(defaults);
    // Stays empty until the callback runs, which tells an answer that never came from one with
    // empty text.
    std::optional<QString> answer;
    processing->enhanceForModeInBackground(processedText(QStringLiteral("so we meet at noon")), behaviour(),
                                           context.get(),
                                           [&](ProcessedTranscription done) { answer = done.result.finalTranscript; });
    // No events have been run since the request, so an answer that is already finished still waits
    // in the event loop when the context goes.
    if (c.contextGoes) context.reset();
    // The queue finishes the work it holds before the processing goes: the answer is posted then.
    if (c.processingGoes) processing.reset();
    if (processing) {
      // An answer asked for later, on the same queue, comes back after this one.
      QObject later;
      bool laterAnswered = false;
      processing->enhanceForModeInBackground(processedText(QStringLiteral("see you")), behaviour(), &later,
                                             [&](ProcessedTranscription) { laterAnswered = true; });
      ASSERT_TRUE(pellumar::testing::waitUntil([&] { return laterAnswered; }, 20'000));
    } else {
      // Without a processing no later request can be made, so the work already posted to this
      // thread is run instead. An answer wrongly let through would come out here.
      ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    }
    if (c.contextGoes || c.processingGoes) {
      EXPECT_EQ(answer, std::nullopt);
    } else {
      // The text the main thread would have made itself.
      TranscriptProcessing onTheMainThread(defaults);
      EXPECT_EQ(answer, onTheMainThread.enhanceForMode(processedText(QStringLiteral("so we meet at noon")), behaviour())
                            .result.finalTranscript);
    }
  }
}

// The version is set to 0 beforehand because processedText() starts at 1: getting 0 back shows
// that the early return does not reset it, and the result must be equal in every part.
TEST(TranscriptProcessingTest, AnEmptyTranscriptComesBackUnchanged) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  auto empty = processedText(QString());
  empty.metricsVersion = 0;
  const auto back = processing.enhanceForMode(empty, behaviour());
  EXPECT_EQ(back.result, empty.result);
  EXPECT_EQ(back.metricsVersion, 0);
}

// The behavior is set up so that each skipped step would show: `smart` would format, the text
// before the cursor would invite a continuation, and "sign off" would expand to the snippet's
// content.
TEST(TranscriptProcessingTest, VerbatimSkipsFormattingContinuationAndSnippets) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  auto behavior = behaviour(TranscriptFormattingMode::smart);
  behavior.textBeforeCursor = QStringLiteral("Dear Sam,");
  behavior.snippets = {VoiceSnippet{}};
  behavior.snippets.front().trigger = QStringLiteral("sign off");
  behavior.snippets.front().content = QStringLiteral("Best regards, Ada");
  // The engine's raw text opens with the cue; the refined text is not what is looked at.
  const auto input = ProcessedTranscription{engineResult(QStringLiteral("verbatim  um i said sign off\t"),
                                                         QStringLiteral("I said sign off.")), {}, 1};
  const auto out = processing.enhanceForMode(input, behavior);
  // The cue, the blanks after it and the trailing tab are removed; the rest is the raw text as
  // spoken, with "um" and the small "i" kept. The missing trace stage confirms that formatting was
  // passed over, not merely without effect.
  EXPECT_EQ(out.result.finalTranscript, QStringLiteral("um i said sign off"));
  EXPECT_FALSE(reached(behavior, Stage::formattingStarted));
}

TEST(TranscriptProcessingTest, FormattingIsTracedAndSnippetsExpandOnceOnTheFinalText) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  auto behavior = behaviour(TranscriptFormattingMode::clean);
  VoiceSnippet snippet;
  snippet.trigger = QStringLiteral("my address");
  // The content holds its own trigger: a second expansion would show.
  snippet.content = QStringLiteral("my address is 1 Main Street");
  behavior.snippets = {snippet};
  // The two passes run in the order a dictation uses them. The trigger must survive the first
  // untouched, or the second would find nothing to expand.
  const auto refined = TranscriptProcessing::refined(engineResult(QStringLiteral("send it to my address"),
                                                                  QStringLiteral("send it to my address")),
                                                     behavior);
  EXPECT_TRUE(refined.result.finalTranscript.contains(QStringLiteral("my address")))
      << "the quick refinement expands no snippet";
  EXPECT_FALSE(refined.result.finalTranscript.contains(QStringLiteral("Main Street")));
  const auto out = processing.enhanceForMode(refined, behavior);
  // One expansion gives "Main Street" once. Expanding the result again would match the trigger
  // inside the content and give it twice.
  EXPECT_EQ(out.result.finalTranscript.count(QStringLiteral("Main Street")), 1) << out.result.finalTranscript.toStdString();
  EXPECT_TRUE(reached(behavior, Stage::formattingStarted));
  EXPECT_TRUE(reached(behavior, Stage::formattingFinished));
  EXPECT_EQ(out.result.correctionCount, refined.result.correctionCount) << "a snippet is no correction";
  EXPECT_EQ(out.metricsVersion, 1) << "the formatting's changes could be counted";
}

// With forcesVoiceEdit set, the spoken words are an instruction for the selection and not text to
// insert. As the edit cannot be made, the selection itself comes back, so putting the result in
// its place loses nothing.
TEST(TranscriptProcessingTest, AVoiceEditWithoutATextModelGivesTheSelectionBack) {
  InMemorySettingsStore defaults;
  struct Case {
    const char* what;
    const char* spoken;
    bool forced;
    bool message;
  };
  const Case cases[] = {
      {"an edit asked for", "make this shorter", true, true},
      {"nothing usable said", "  ", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The notice is read from the processing after the call, so a new one per case keeps the first
    // case's notice out of the second.
    TranscriptProcessing processing(defaults);
    auto behavior = behaviour();
    behavior.forcesVoiceEdit = c.forced;
    behavior.selectedText = QStringLiteral("The quarterly numbers, which we reviewed, look good.");
    const auto out = processing.enhanceForMode(processedText(QString::fromUtf8(c.spoken)), behavior);
    EXPECT_EQ(out.result.finalTranscript, behavior.selectedText);
    EXPECT_EQ(processing.completionNotice().has_value(), c.message);
    if (c.message) {
      // The expected notice is built for the `shorter` kind, so this also checks that "make this
      // shorter" was understood as that instruction before the edit was found unavailable.
      EXPECT_EQ(*processing.completionNotice(), VoiceEditor::notice(VoiceEditOutcome::unavailable(), VoiceEditInstruction::Kind::shorter).value());
    }
    EXPECT_FALSE(reached(behavior, Stage::formattingStarted)) << "a selection is never formatted as dictation";
  }
}

// The words are the same as in the forced edit, but forcesVoiceEdit is left untouched. A selection
// alone therefore does not turn speech into an instruction: the words are formatted as dictation
// and no notice is left.
TEST(TranscriptProcessingTest, WithoutTheEditActionASelectionIsDictatedOver) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  auto behavior = behaviour();
  behavior.destination = DictationDestination::terminal;
  behavior.selectedText = QStringLiteral("ls -la");
  const auto out = processing.enhanceForMode(processedText(QStringLiteral("make this shorter")), behavior);
  EXPECT_NE(out.result.finalTranscript, behavior.selectedText);
  EXPECT_FALSE(processing.completionNotice());
  EXPECT_TRUE(reached(behavior, Stage::formattingStarted));
}

TEST(TranscriptProcessingTest, NamesSeenInTheWindowRepairTheTranscriptBeforeFormatting) {
  ActiveDictationBehavior behavior = behaviour();
  const QString heard = QStringLiteral("ask siobhan about the iphone build and the kubernetis cluster");
  EXPECT_EQ(TranscriptProcessing::applyingContext(heard, behavior), heard) << "no names, nothing to repair";

  // The names repair both capitals and near spellings: "siobhan" and "iphone" get their capitals,
  // and "kubernetis" becomes "Kubernetes". "Will" is in the list for the everyday-word check
  // below.
  behavior.dictationContext.names = {QStringLiteral("Siobhan"), QStringLiteral("iPhone"), QStringLiteral("Kubernetes"),
                                     QStringLiteral("Will")};
  EXPECT_EQ(TranscriptProcessing::applyingContext(heard, behavior),
            QStringLiteral("ask Siobhan about the iPhone build and the Kubernetes cluster"));
  // A name that is also an everyday word leaves the everyday word alone.
  EXPECT_EQ(TranscriptProcessing::applyingContext(QStringLiteral("you will see"), behavior), QStringLiteral("you will see"));
  // The request the formatting pass receives already carries the repaired text.
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  EXPECT_EQ(processing.formattingRequest(heard, behavior, QStringLiteral("whisper-base")).transcript,
            QStringLiteral("ask Siobhan about the iPhone build and the Kubernetes cluster"));
}

// Terms come out in lower case, in the order of the vocabulary and without duplicates: "Rust" and
// "rust" give one "rust". An entry with a blank inside is left out whole, so "Ada Lovelace"
// protects neither "ada" nor "lovelace".
TEST(TranscriptProcessingTest, OnlySingleWordVocabularyIsProtectedInLowerCase) {
  struct Case {
    QStringList vocabulary;
    QStringList protectedTerms;
  };
  const Case cases[] = {
      {{QStringLiteral("Kubernetes"), QStringLiteral("Ada Lovelace"), QStringLiteral("gRPC")},
       {QStringLiteral("kubernetes"), QStringLiteral("grpc")}},
      {{QStringLiteral("New York"), QStringLiteral("San\tFrancisco")}, {}},
      {{QStringLiteral("Rust"), QStringLiteral("rust")}, {QStringLiteral("rust")}},
      // Blanks of other scripts than Latin make a phrase too.
      {{QStringLiteral("New\u00A0York"), QStringLiteral("Ada\u2003Lovelace"), QStringLiteral("San\u3000Jose"),
        QStringLiteral("Two\u2028lines"), QStringLiteral("Tabs")},
       {QStringLiteral("tabs")}},
  };
  for (const auto& c : cases) {
    ActiveDictationBehavior behavior;
    behavior.preferredVocabulary = c.vocabulary;
    EXPECT_EQ(TranscriptProcessing::protectedTerms(behavior), c.protectedTerms) << c.vocabulary.join(u'|').toStdString();
  }
}

// The places formatting changed become the dictation's additional fixes; a text too long to
// compare leaves them uncounted (and the record's figures unmeasured).
TEST(TranscriptProcessingTest, TheFormattingsChangedSpansAreTheAdditionalFixes) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  const QString said = QStringLiteral("i think so");
  const auto out = processing.enhanceForMode(processedText(said), behaviour(TranscriptFormattingMode::smart));
  // Had formatting changed nothing, the comparison of counts below would hold with 0 on both sides
  // and prove nothing.
  ASSERT_NE(out.result.finalTranscript, said);
  const auto spans = FormattingChangeCounter::changedSpanCount(said, out.result.finalTranscript);
  ASSERT_TRUE(spans.has_value());
  EXPECT_GE(*spans, 1);
  // The input starts with no fixes, so the whole count is what formatting added.
  EXPECT_EQ(out.result.correctionCount, *spans) << qPrintable(out.result.finalTranscript);
  EXPECT_EQ(out.metricsVersion, 1);

  // Two words repeated 600 times make 1,200 tokens, past the limit for comparing.
  const QString long_ = QStringLiteral("and so ").repeated(600).trimmed();
  const auto uncounted = processing.enhanceForMode(processedText(long_), behaviour(TranscriptFormattingMode::smart));
  // The text did change, so the count of 0 below means not counted rather than nothing to count.
  // The metrics version is what tells the two apart.
  ASSERT_NE(uncounted.result.finalTranscript, long_);
  EXPECT_EQ(uncounted.result.correctionCount, 0);
  EXPECT_EQ(uncounted.metricsVersion, 0) << "more than 1,024 tokens: no count";
}

TEST(TranscriptProcessingTest, TheRequestFollowsTheBehaviourAndTheTextModelChoice) {
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  auto behavior = behaviour(TranscriptFormattingMode::smart);
  behavior.destination = DictationDestination::prose;
  // The behavior holds tone and tone context as strings; the request must turn them into the
  // matching enum values.
  behavior.tone = QStringLiteral("professional");
  behavior.toneContext = QStringLiteral("email");
  behavior.allowsParagraphs = true;
  const auto request = processing.formattingRequest(QStringLiteral("hello"), behavior, QStringLiteral("parakeet-tdt-v3"));
  EXPECT_EQ(request.mode, TranscriptFormattingMode::smart);
  EXPECT_EQ(request.destination, DictationDestination::prose);
  EXPECT_EQ(request.tone, TranscriptTone::professional);
  EXPECT_EQ(request.toneContext, ToneContext::email);
  EXPECT_TRUE(request.allowsParagraphs);
  EXPECT_FALSE(request.writesPlainWords);
  // This flag follows the engine name passed in, not the behavior: the same behavior with
  // "parakeet-tdt-v3" leaves it off above.
  EXPECT_TRUE(processing.formattingRequest(QStringLiteral("hello"), behavior, EngineIdentifiers::omnilingualASR).writesPlainWords)
      << "that engine writes words without punctuation or capitals";

  // The processing is kept while the saved choice changes, and each request is built after its
  // save.
  VornPolishPreferences::save(VornPolishModelChoice::rules, defaults);
  EXPECT_EQ(processing.formattingRequest(QStringLiteral("x"), behavior, QString()).englishFormatter,
            FormattingPass::EnglishFormatter::cleanupRules);
  // No text model runs here: a saved one falls back to the rules, as the Formatting page shows.
  for (const VornPolishModelChoice saved : {VornPolishModelChoice::vornPolishV22, VornPolishModelChoice::qwen3_1_7b,
                                            VornPolishModelChoice::systemModel, VornPolishModelChoice::vellocCavrel}) {
    VornPolishPreferences::save(saved, defaults);
    const auto request = processing.formattingRequest(QStringLiteral("x"), behavior, QString());
    // Both are checked because they must agree: no model to call, and the rules named as the
    // formatter that does the work.
    EXPECT_EQ(request.model, nullptr);
    EXPECT_EQ(request.englishFormatter, FormattingPass::EnglishFormatter::cleanupRules)
        << qPrintable(VornPolishModelChoices::toString(saved));
  }
}

}  // namespace
}  // namespace pellumar::app::testing

namespace pellumar::app::testing {
namespace {

// A dictation that continues an open sentence lower-cases an everyday first word and keeps a
// name's capital.
TEST(TranscriptProcessingTest, AContinuedSentenceLowerCasesOnlyAnEverydayFirstWord) {
  // `before` is the text ahead of the cursor and `expected` includes the blank that joins the two,
  // so the result can be inserted as it is.
  struct Case {
    const char* before;
    const char* dictated;
    const char* expected;
  };
  const Case cases[] = {
      {"Hello world", "How are you today?", " how are you today?"},
      {"I told", "Sam said hi.", " Sam said hi"},
      {"It is done.", "How are you?", " How are you?"},
  };
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    // A new behavior per case, in the default `clean` mode; the text before the cursor is the one
    // thing set on it.
    auto behavior = behaviour();
    behavior.textBeforeCursor = QString::fromUtf8(c.before);
    const auto continued = processing.enhanceForMode(processedText(QString::fromUtf8(c.dictated)), behavior);
    EXPECT_EQ(continued.result.finalTranscript, QString::fromUtf8(c.expected));
  }
}

}  // namespace
}  // namespace pellumar::app::testing
