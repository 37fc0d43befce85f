/*
 * Runs the formatting pass with scripted models and checks which route wrote the text: tagger,
 * polish model, structure model or plain rules. Rig supplies the pass, its deadline, a clock the
 * test can move and a default English polish request, which the tests then alter. The models
 * record their calls, so the tests can tell a model that was refused from one that was not asked.
 * The last group fills a PolishCache ahead of time through prepolish() and then hands the same
 * cache to run().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/core/text/formatting/polish/PolishChunks.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagApplier.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/core/text/lists/DictationStructureModel.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace modelroutestest {

using Outcome = FormattingPass::Outcome;
using D = WordTags::Deletion;

// Text for failure messages; the quotation marks make blanks and line breaks at either end
// visible.
std::string describe(const Outcome& o) {
  return QStringLiteral("«%1» model=%2 rejected=%3").arg(o.text).arg(o.modelUsed).arg(o.rewriteRejected).toStdString();
}

// The boot-time clock, moved on by a test when it wants time to have passed.
class MovableClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override { return real_.nowNanoseconds() + offset_.load(); }
  // Sleeps last real time: advance() changes what the clock reads but does not wake or shorten a
  // sleep in progress.
  bool sleepFor(double seconds, std::stop_token cancellation) const override { return real_.sleepFor(seconds, cancellation); }
  // Adds to earlier moves: advance(100) puts the clock 100,000,000,000 ns further on.
  void advance(double seconds) { offset_ += static_cast<std::int64_t>(seconds * 1e9); }

 private:
  platform::BootTimeClock real_;
  // Atomic so that one thread can move the clock while another reads it.
  std::atomic<std::int64_t> offset_ = 0;
};

// A polish model that answers each prompt with what `answer` makes of it (the prompt itself
// unless told otherwise) and counts its calls; `onCall` runs inside each call with its number.
class PieceModel : public LocalLanguageModel {
 public:
  std::function<QString(const QString&)> answer = [](const QString& prompt) { return prompt; };
  std::function<void(int)> onCall = [](int) {};

  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int, std::stop_token) const override {
    int call = 0;
    {
      // The lock ends before onCall runs. A callback that reads prompts() would otherwise lock the
      // same mutex twice on one thread and hang.
      std::lock_guard lock(mutex_);
      prompts_.append(prompt);
      // Taken after the append, so the first call has number 1.
      call = static_cast<int>(prompts_.size());
    }
    onCall(call);
    return answer(prompt);
  }
  QStringList prompts() const {
    std::lock_guard lock(mutex_);
    return prompts_;
  }

 private:
  // Mutable because generate() is const yet has to record its prompt.
  mutable std::mutex mutex_;
  mutable QStringList prompts_;
};

// Answers a structure request with a fixed three-item list and counts the plain generate() calls,
// which the tests expect to stay at zero.
class StructureModel final : public DictationStructureModel {
 public:
  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  Expected<QString, LocalIntelligenceError> generate(const QString&, int, std::stop_token) const override {
    ++polishCalls;
    return QStringLiteral("polished");
  }
  Expected<QString, LocalIntelligenceError> proposeStructure(const QString&, int, std::stop_token) const override {
    return QStringLiteral(R"({"items":["apples","peanut butter","bread"]})");
  }
  mutable std::atomic<int> polishCalls = 0;
};

// A tagger that answers with what `tags` makes of the words, after an optional wait a stop cuts
// short, or fails.
class ScriptedTagger final : public FormattingTagger {
 public:
  // By default gives one untouched tag per word, the length a usable answer must have.
  std::function<std::vector<WordTags>(const QStringList&)> tags = [](const QStringList& words) {
    return std::vector<WordTags>(static_cast<std::size_t>(words.size()));
  };
  bool fails = false;
  double waitSeconds = 0;

  Expected<std::vector<WordTags>, FormattingTaggerError> tag(const QStringList& words, const QString&,
                                                            std::stop_token stop) const override {
    // Counted before the failure and the wait, so an attempt that fails or is cut short still
    // shows that the tagger was asked.
    ++calls;
    if (fails) return unexpected(FormattingTaggerError{QStringLiteral("The formatting tagger is not installed.")});
    // Waits on its own real clock, so moving the rig's clock does not affect it. sleepFor()
    // returns false when the stop arrives first, and that becomes an error.
    if (waitSeconds > 0 && !platform::BootTimeClock().sleepFor(waitSeconds, stop)) {
      return unexpected(FormattingTaggerError{QStringLiteral("stopped")});
    }
    return tags(words);
  }
  void prewarm() const override {}
  mutable std::atomic<int> calls = 0;
};

// The deadline and the test share one clock object, so a test that moves the clock uses up the
// pass's time without waiting for it.
struct Rig {
  std::shared_ptr<MovableClock> clock = std::make_shared<MovableClock>();
  std::shared_ptr<AsyncDeadline> deadline = std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.routesTest"), clock);
  std::shared_ptr<PieceModel> model = std::make_shared<PieceModel>();

  FormattingPass pass() const { return FormattingPass(nullptr, deadline, nullptr); }
  // The starting point is the polish route: smart mode, English, a text model present and no
  // tagger. Tests switch single fields to leave that route.
  FormattingPass::Request request(const QString& transcript, const QString& language = QStringLiteral("en")) const {
    FormattingPass::Request r;
    r.transcript = transcript;
    r.mode = TranscriptFormattingMode::smart;
    r.languageCode = language;
    r.model = model;
    r.englishFormatter = FormattingPass::EnglishFormatter::vornPolish;
    return r;
  }
};

// A sentence of 26 words, different for each `n`.
QString sentence(int n) {
  // Starts in lower case on purpose: a capital "This" in a result shows that something rewrote it.
  // `n` must lie between 1 and 6, as it picks from a list of six words.
  return QStringLiteral("this is sentence number %1 of a long dictation that keeps going on about the garden and the "
                        "weather and the neighbours who came to visit us today.")
      .arg(QStringList{"one", "two", "three", "four", "five", "six"}.at(n - 1));
}

QString sentences(int count) {
  QStringList list;
  for (int n = 1; n <= count; ++n) list.append(sentence(n));
  return list.join(QLatin1Char(' '));
}

// ---- The tagger ---------------------------------------------------------------------------------

TEST(FormattingPassModelRoutes, ATaggerThatFailsIsLateOrMissesAWordIsAsNoTagger) {
  const QString said = QStringLiteral("so um we can ship it on friday");
  Rig rig;
  FormattingPass::Request untagged = rig.request(said);
  // Without a text model and with the clean-up rules chosen, the tagger is the one model left that
  // could change the result.
  untagged.model = nullptr;
  untagged.englishFormatter = FormattingPass::EnglishFormatter::cleanupRules;
  const Outcome without = rig.pass().run(untagged);

  struct Case {
    const char* name;
    std::function<void(ScriptedTagger&)> setUp;
  };
  const std::vector<Case> cases{
      {"fails", [](ScriptedTagger& t) { t.fails = true; }},
      {"0.2 s late", [](ScriptedTagger& t) { t.waitSeconds = 0.2; }},
      {"one tag short",
       [](ScriptedTagger& t) {
         // With one tag missing, tags and words no longer pair up, so the whole answer has to be
         // dropped.
         t.tags = [](const QStringList& words) { return std::vector<WordTags>(static_cast<std::size_t>(words.size() - 1)); };
       }},
  };
  for (const auto& c : cases) {
    auto tagger = std::make_shared<ScriptedTagger>();
    c.setUp(*tagger);
    FormattingPass::Request tagged = untagged;
    tagged.tagger = tagger;
    EXPECT_EQ(rig.pass().run(tagged), without) << c.name;
    // Proves that the tagger was consulted; without this the equal outcomes could come from a pass
    // that skipped it.
    EXPECT_EQ(tagger->calls, 1) << c.name;
  }
}

// Tags that mark «um» a filler, a stop at the end and a capital at the start.
std::vector<WordTags> cleanTags(const QStringList& words) {
  std::vector<WordTags> tags(static_cast<std::size_t>(words.size()));
  for (qsizetype w = 0; w < words.size(); ++w) {
    if (words[w] == QLatin1String("um")) tags[static_cast<std::size_t>(w)].deletion = D::filler;
  }
  // Needs at least one word, since front() and back() of an empty vector are undefined.
  tags.front().casing = WordTags::Casing::capitalized;
  tags.back().punctuation = WordTags::Punctuation::stop;
  return tags;
}

// For "we um ship it on friday" the second of six tags deletes "um", the first gives "We" and the
// last adds the stop. "friday" has no casing tag and stays small, which shows that no other step
// wrote the text.
TEST(FormattingPassModelRoutes, TheTaggersTagsWriteTheTextAndNoTextModelIsAsked) {
  Rig rig;
  auto tagger = std::make_shared<ScriptedTagger>();
  tagger->tags = cleanTags;
  FormattingPass::Request r = rig.request(QStringLiteral("we um ship it on friday"));
  r.tagger = tagger;
  const Outcome outcome = rig.pass().run(r);
  EXPECT_EQ(outcome, Outcome("We ship it on friday.", true, false, false)) << describe(outcome);
  // The request does carry a text model, so an empty list means that the tagger took its place.
  EXPECT_TRUE(rig.model->prompts().isEmpty());

  // The same tags with another destination: the filler mark is ignored, but the result still
  // counts as the model's work.
  r.destination = DictationDestination::agentPrompt;
  const Outcome prompt = rig.pass().run(r);
  EXPECT_TRUE(prompt.text.contains(QLatin1String("um"))) << "no word of an agent prompt is deleted: " << describe(prompt);
  EXPECT_TRUE(prompt.modelUsed);
}

TEST(FormattingPassModelRoutes, AParagraphTheTaggerPlacedIsKeptAndTheParagraphRulesStayOut) {
  Rig rig;
  auto tagger = std::make_shared<ScriptedTagger>();
  tagger->tags = [](const QStringList& words) {
    // Starts from tags that describe the words as they are, so the paragraph is the one change the
    // tagger asks for.
    auto tags = FormattingTagApplier::originalTags(words);
    // Index 28 because the first sentence takes up words 0 to 27.
    tags[28].paragraphBefore = true;  // the first word of the second sentence
    return tags;
  };
  FormattingPass::Request r = rig.request(sentences(6));
  r.model = nullptr;
  r.tagger = tagger;
  const Outcome outcome = rig.pass().run(r);
  // Exactly one break in six sentences: the paragraph rules added none of their own next to the
  // tagger's.
  EXPECT_EQ(outcome.text.count(QLatin1String("\n\n")), 1) << describe(outcome);
  EXPECT_TRUE(outcome.text.contains(QLatin1String("today.\n\nthis is sentence number two"))) << describe(outcome);
  // The request outranks the tagger: with paragraphs not allowed, the break it placed is dropped
  // too.
  r.allowsParagraphs = false;
  EXPECT_FALSE(rig.pass().run(r).text.contains(QLatin1Char('\n')));
}

// ---- Polish in pieces ---------------------------------------------------------------------------

TEST(FormattingPassModelRoutes, ALongEnglishTextIsPolishedPieceByPiece) {
  Rig rig;
  const Outcome outcome = rig.pass().run(rig.request(sentences(3)));
  EXPECT_TRUE(outcome.modelUsed) << describe(outcome);
  EXPECT_FALSE(outcome.rewriteRejected);
  // The pass writes numbers and dates in their written form before it splits, so the expected
  // pieces must be prepared the same way or they would not match the prompts.
  const auto pieces = PolishChunks::split(WrittenForms::apply(sentences(3)));
  QStringList asked;
  for (const auto& piece : PolishChunks::allPieces(pieces)) asked.append(piece.text);
  ASSERT_EQ(asked.size(), 3);
  // Comparing whole lists checks the order as well, and that no piece was sent twice.
  EXPECT_EQ(rig.model->prompts(), asked);
}

TEST(FormattingPassModelRoutes, AfterTheDeadlinePassesLaterPiecesAreWrittenByTheRules) {
  Rig rig;
  // The third piece's polish takes the pass past its whole budget.
  rig.model->onCall = [clock = rig.clock](int call) {
    if (call == 3) clock->advance(100);
  };
  const Outcome outcome = rig.pass().run(rig.request(sentences(5)));
  EXPECT_EQ(rig.model->prompts().size(), 3) << "no model is started once the time is up";
  EXPECT_TRUE(outcome.modelUsed);
  EXPECT_FALSE(outcome.rewriteRejected);
  // The spoken sentence starts with a small "this", and it was not among the three prompts, so the
  // capital comes from the rules.
  EXPECT_TRUE(outcome.text.contains(QLatin1String("This is sentence number five"))) << describe(outcome);
}

TEST(FormattingPassModelRoutes, EveryPieceRefusedMarksTheRewriteRejectedOneAcceptedDoesNot) {
  // Written forms read twice make a date of «the fifth of May twenty people»: the rules' text for
  // such a piece is refused by the pass's guard.
  const QString datey = QStringLiteral("we invited the fifth of May twenty people to the garden party and every one of them "
                                       "brought something nice to eat and drink for the whole group.");
  const QString plain = sentence(1);
  // Shares no meaning with any piece, so the guard refuses it and the pass falls back to the
  // rules' text for that piece.
  const auto answerNothingUseful = [](const QString&) { return QStringLiteral("Nothing here at all."); };
  {
    Rig rig;
    rig.model->answer = answerNothingUseful;
    // Both pieces fail twice, the model's answer first and then the rules' text, which leaves
    // nothing accepted.
    const Outcome outcome = rig.pass().run(rig.request(datey + " " + datey));
    EXPECT_TRUE(outcome.rewriteRejected) << describe(outcome);
    EXPECT_FALSE(outcome.modelUsed);
  }
  {
    Rig rig;
    rig.model->answer = [plain, answerNothingUseful](const QString& prompt) {
      // Echoes the plain sentence, which is accepted, and spoils the other. One accepted piece is
      // enough to clear the rejected mark and to report the model as used.
      return prompt.startsWith(QLatin1String("this is sentence")) ? prompt : answerNothingUseful(prompt);
    };
    const Outcome outcome = rig.pass().run(rig.request(plain + " " + datey));
    EXPECT_FALSE(outcome.rewriteRejected) << describe(outcome);
    EXPECT_TRUE(outcome.modelUsed);
  }
}

// Splitting needs a known language: the text that makes three prompts in English makes a single
// one when the language is "auto".
TEST(FormattingPassModelRoutes, ALongDictationInAutoGoesToTheModelWhole) {
  Rig rig;
  const Outcome outcome = rig.pass().run(rig.request(sentences(3), QStringLiteral("auto")));
  EXPECT_EQ(rig.model->prompts().size(), 1);
  EXPECT_TRUE(outcome.modelUsed) << describe(outcome);
}

TEST(FormattingPassModelRoutes, AStructureModelPolishesNothingButStructuresTheList) {
  Rig rig;
  auto structure = std::make_shared<StructureModel>();
  FormattingPass::Request r = rig.request(QStringLiteral("My grocery list apples peanut butter and bread"));
  r.model = structure;
  const Outcome outcome = rig.pass().run(r);
  // The model proposes bare items; the heading's colon, the numbers and the capitals are added by
  // the pass.
  EXPECT_EQ(outcome, Outcome("My grocery list:\n1. Apples\n2. Peanut butter\n3. Bread", true, false, false)) << describe(outcome);
  // Long prose that a polish model would receive in pieces. With a structure model it goes to the
  // rules, and the counter below covers both runs.
  r.transcript = sentences(3);
  EXPECT_FALSE(rig.pass().run(r).modelUsed);
  EXPECT_EQ(structure->polishCalls, 0);
}

// ---- Ahead of time ------------------------------------------------------------------------------

TEST(FormattingPassModelRoutes, PiecesPolishedAheadAreTakenFromTheCacheWithoutTheModel) {
  Rig rig;
  PolishCache cache;
  // The unfinished tail can still grow while the speaker goes on, so it is not polished ahead.
  const QString said = sentences(3) + QStringLiteral(" and then we");
  rig.pass().prepolish(rig.request(said), cache);
  EXPECT_EQ(rig.model->prompts().size(), 3) << "the three complete pieces, not the tail";

  const Outcome outcome = rig.pass().run(rig.request(said), {}, &cache);
  EXPECT_EQ(rig.model->prompts().size(), 4) << "only the tail reaches the model at the stop";
  // result() waits for the cache's answer. Three hits and one new prompt account for all four
  // pieces.
  EXPECT_EQ(cache.hits().result(), 3);
  EXPECT_TRUE(outcome.modelUsed);
  // Must stay last: this run has no cache and sends all the pieces to the model again, which would
  // upset the prompt count above.
  EXPECT_EQ(outcome, rig.pass().run(rig.request(said))) << "the same text as polished at the stop";
}

TEST(FormattingPassModelRoutes, NothingIsPolishedAheadOutsideThePolishModelsRoute) {
  struct Case {
    const char* name;
    std::function<void(FormattingPass::Request&)> change;
  };
  const std::vector<Case> cases{
      {"clean-up rules", [](auto& r) { r.englishFormatter = FormattingPass::EnglishFormatter::cleanupRules; }},
      {"a structure model", [](auto& r) { r.model = std::make_shared<StructureModel>(); }},
      {"Hindi", [](auto& r) { r.languageCode = QStringLiteral("hi"); }},
      {"German", [](auto& r) { r.languageCode = QStringLiteral("de"); }},
      {"verbatim", [](auto& r) { r.transcript = QStringLiteral("verbatim ") + r.transcript; }},
      {"no pieces", [](auto& r) { r.splitsLongText = false; }},
  };
  for (const auto& c : cases) {
    // A fresh rig and cache per case, so prompts or entries from one case cannot show up in the
    // next.
    Rig rig;
    PolishCache cache;
    FormattingPass::Request r = rig.request(sentences(3));
    c.change(r);
    rig.pass().prepolish(r, cache);
    EXPECT_TRUE(rig.model->prompts().isEmpty()) << c.name;
    // Needed besides the prompt check: the structure model case replaces the rig's model, whose
    // prompts would then be empty in any event.
    EXPECT_FALSE(cache.isKnown(sentence(1)).result()) << c.name;
  }
}

TEST(FormattingPassModelRoutes, PrepolishStopsBetweenPiecesWhenCancelled) {
  Rig rig;
  PolishCache cache;
  std::stop_source stop;
  // The stop arrives during the first call. That call still returns its answer, and the second and
  // third pieces are not started.
  rig.model->onCall = [&stop](int) { stop.request_stop(); };
  rig.pass().prepolish(rig.request(sentences(3)), cache, stop.get_token());
  EXPECT_EQ(rig.model->prompts().size(), 1);
}

// A piece still being polished ahead holds the final pass only within the pass's own time; the
// piece is then written by the rules.
TEST(FormattingPassModelRoutes, APolishStillRunningIsAwaitedOnlyWithinTheDeadline) {
  Rig rig;
  PolishCache cache;
  const QString said = sentences(2);
  // The cache is looked up by the piece's text, so the key is built as the pass builds it: written
  // forms first, then the split.
  const QString firstPiece = PolishChunks::split(WrittenForms::apply(said)).complete.front().text;
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  // Stands in for a polish that is still running: the entry is known to the cache at once, but its
  // value is held back until the test sets the flag.
  auto held = cache.value(firstPiece, false, [&] {
    std::unique_lock lock(mutex);
    // The condition guards against waking without cause and against a release that comes before
    // the wait begins.
    released.wait(lock, [&] { return release; });
    return PolishCache::Entry{QStringLiteral("Never used."), true, false};
  });
  ASSERT_TRUE(cache.isKnown(firstPiece).result());
  // Nothing moves the clock here, so the pass really waits until its own time is over and then
  // writes the piece by the rules.
  const Outcome outcome = rig.pass().run(rig.request(said), {}, &cache);
  EXPECT_FALSE(outcome.text.contains(QLatin1String("Never used."))) << describe(outcome);
  EXPECT_TRUE(outcome.text.startsWith(QLatin1String("This is sentence number one"))) << describe(outcome);
  {
    std::lock_guard lock(mutex);
    // Set under the lock so that the waiting thread cannot miss it between checking the flag and
    // going to sleep.
    release = true;
  }
  released.notify_all();
  // Has to follow the release, or it would wait for ever. It also keeps the local mutex, condition
  // and flag alive until the callback, which holds references to them, has finished.
  EXPECT_EQ(PolishCache::awaited(held)->text, "Never used.");
}

}  // namespace modelroutestest
}  // namespace pellumar
