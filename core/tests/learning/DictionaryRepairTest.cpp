/*
 * Exercises the repair of a transcript with the user's dictionary, one stage at a time and through
 * apply. The stages fix case and spacing, near misses in spelling, sound-alikes and word check
 * findings; the last two need the recognised words with their confidences. Ordinary words, a guard
 * on rewrites and the term's scope hold repairs back. Later tests work from a heard and a final
 * text: they recover which fixes were made, and undo one of them. Tests that depend on the system
 * word list are skipped where it is not installed.
 */
#include <gtest/gtest.h>

#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

namespace Repair = DictionaryRepair;
using Scope = CorrectionLanguageScope;

DictionaryTerm scopedTerm(const QString& text, Scope scope = Scope::all) {
  DictionaryTerm made;
  made.text = text;
  made.languageScope = scope;
  return made;
}

QList<DictionaryTerm> termsOf(const QStringList& texts) {
  QList<DictionaryTerm> terms;
  for (const QString& text : texts) terms.append(scopedTerm(text));
  return terms;
}

// Gives every word the same confidence and a span of 0.4 starting 0.5 after the one before, so the
// spans never overlap. The default of 0.9 counts as certain, so a test wanting doubt must lower a
// word itself.
std::vector<TranscriptWord> heardOf(const QString& text, double confidence = 0.9) {
  std::vector<TranscriptWord> words;
  double start = 0;
  for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
    words.emplace_back(part, start, start + 0.4, confidence);
    start += 0.5;
  }
  return words;
}

// A fixed set of ordinary words, so that results do not depend on the word list installed on the
// machine. It holds both "fire" and "base", which the confidence test relies on.
const QSet<QString> common{"we", "use", "daily", "and", "fire", "base", "send", "it", "to", "said", "the"};

// Runs apply under the English scope with terms made for all languages. Leaving out heard means
// there are no recognised words, which switches off the stages that need them.
QString repaired(const QString& text, const QStringList& terms, const std::optional<std::vector<TranscriptWord>>& heard = {},
                 const std::vector<WordCheckFinding>& checked = {}, const QSet<QString>& commonWords = common) {
  return Repair::apply(text, termsOf(terms), Scope::english, commonWords, heard, {}, {}, {}, checked);
}

TEST(DictionaryRepair, CaseAndSpacingFollowTheDictionaryWord) {
  struct Case {
    QString text;
    QString term;
    QString expected;
  };
  // A term matches whole words in any case, also when spaces or hyphens stand at its inner joints:
  // "gpt 4 o" and "gpt4o" both become "GPT-4o". "iPhones" and "myiphone" only contain the term and
  // stay. The one-letter term "A" is not applied, or every article "a" would be capitalised.
  const std::vector<Case> cases{
      {"my iphone and IPHONE, an i phone, an i-phone", "iPhone", "my iPhone and iPhone, an iPhone, an iPhone"},
      {"two iPhones, myiphone", "iPhone", "two iPhones, myiphone"},
      {"use gpt 4 o or gpt4o", "GPT-4o", "use GPT-4o or GPT-4o"},
      {"a b and ab", "A-B", "A-B and A-B"},
      {"a and b", "A", "a and b"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(Repair::repairingCaseAndSpacing(entry.text, entry.term, {}), entry.expected) << entry.text.toStdString();
  }
  // A run of capitals ends before the capital that starts a lower-case word, so "XMLParser" gives
  // "XML" and "Parser". Digits form a segment of their own.
  EXPECT_EQ(Repair::camelSegments("XMLParser"), (QStringList{"XML", "Parser"}));
  EXPECT_EQ(Repair::camelSegments("GPT4o"), (QStringList{"GPT", "4", "o"}));
  EXPECT_EQ(Repair::camelSegments("iPhone"), (QStringList{"i", "Phone"}));
}

TEST(DictionaryRepair, APlainCapitalisedWordThatIsAlsoAnOrdinaryWordStaysOrdinary) {
  if (!CommonWords::hasSystemWordList()) GTEST_SKIP() << "needs the system word list (wamerican)";
  // "will" is in the system word list, so the term "Will" must not capitalise the verb.
  // "zorbleton" is in no list and takes the term's case.
  EXPECT_EQ(repaired("you will see", {"Will"}), "you will see");
  EXPECT_EQ(repaired("ask zorbleton", {"Zorbleton"}), "ask Zorbleton");
  // The case spelling test is asked as well.
  EXPECT_EQ(Repair::repairingCaseAndSpacing("ask zorbleton", "Zorbleton", [](const QString& word) { return word == "zorbleton"; }),
            "ask zorbleton");
}

TEST(DictionaryRepair, WithoutAnyWordListOrdinaryLookingWordsAreLeftAlone) {
  // Nothing can vouch for "strike" or "bishop" being ordinary, so they are not taken for the terms.
  EXPECT_EQ(Repair::repairingNearMisses("a strike today", {"Stripe"}, {}, {}, Repair::WordLists::missing),
            "a strike today");
  EXPECT_EQ(Repair::repairingCaseAndSpacing("the bishop came", "Bishop", {}, Repair::WordLists::missing),
            "the bishop came");
  EXPECT_EQ(Repair::repairingCaseAndSpacing("you will see", "Will", {}, Repair::WordLists::missing), "you will see");
  // A capitalised slip and a short word are still repaired.
  EXPECT_EQ(Repair::repairingNearMisses("a Strupe today", {"Stripe"}, {}, {}, Repair::WordLists::missing),
            "a Stripe today");
  // "will" and "zorb" both have four letters, yet only "zorb" is repaired, so length alone does
  // not decide.
  EXPECT_EQ(Repair::repairingCaseAndSpacing("ask zorb", "Zorb", {}, Repair::WordLists::missing), "ask Zorb");
}

TEST(DictionaryRepair, OrdinaryWordsAreNeverNearMisses) {
  if (!CommonWords::hasSystemWordList()) GTEST_SKIP() << "needs the system word list (wamerican)";
  // Uses the full English list here, because the small set above does not contain "strike".
  EXPECT_EQ(Repair::apply("a strike today", termsOf({"Stripe"}), Scope::english, CommonWords::english(), std::nullopt,
                          {}, {}, {}, {}),
            "a strike today");
  // Hunspell's answer counts too: a word it knows is left alone.
  EXPECT_EQ(Repair::repairingNearMisses("a strime today", {"Stripe"}, {}, [](const QString& word) { return word == "strime"; }),
            "a strime today");
}

TEST(DictionaryRepair, NearMissesAreOneEditFromExactlyOneLongWord) {
  struct Case {
    QString text;
    QStringList terms;
    QString expected;
  };
  // "Kubernetis" is one edit from its term and is repaired. "Jonson" is one edit from both
  // "Jonsson" and "Jonsen", so neither is chosen; with "Jonsson" alone it is repaired. "Kafk" is
  // two edits from "Kafkas". "daily" is one edit from "dailyx" but is an ordinary word. "Postgre"
  // stays because the term "Post gres" is two words, although joined up it would be one edit away.
  const std::vector<Case> cases{
      {"the Kubernetis cluster", {"Kubernetes"}, "the Kubernetes cluster"},
      {"ask Jonson", {"Jonsson", "Jonsen"}, "ask Jonson"},
      {"ask Jonson", {"Jonsson"}, "ask Jonsson"},
      {"a Kafk stream", {"Kafkas"}, "a Kafk stream"},
      {"we use daily", {"dailyx"}, "we use daily"},
      {"a Postgre base", {"Post gres"}, "a Postgre base"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(Repair::repairingNearMisses(entry.text, entry.terms, common), entry.expected) << entry.text.toStdString();
  }
  EXPECT_EQ(Repair::editDistance("abc", "abcde"), 2);
  EXPECT_EQ(Repair::editDistance("kafka", "kafke"), 1);
}

TEST(DictionaryRepair, UncertainWordsWereNeverHeardWithConfidence) {
  // A word counts as uncertain only if its best confidence is below 0.6. "fire" was heard at 0.4
  // and 0.9, so it is out; "base" at 0.59 is in and "lake" at exactly 0.6 is out. Confidences of
  // -1 and NAN are no evidence of doubt, "12" has no letters, and "Café" is stored folded as
  // "cafe".
  const std::vector<TranscriptWord> words{{"Fire", 0, 0.1, 0.4},  {"fire", 1, 1.1, 0.9}, {"base", 2, 2.1, 0.59},
                                          {"lake", 3, 3.1, 0.6},  {"cube", 4, 4.1, -1},  {"pond", 5, 5.1, NAN},
                                          {"12", 6, 6.1, 0.1},    {"Café", 7, 7.1, 0.2}};
  EXPECT_EQ(Repair::uncertainWords(words), (QSet<QString>{"base", "cafe"}));
}

TEST(DictionaryRepair, StagesRunInOrderAndOnlyWithRecognisedWords) {
  // Sound-alikes need recognised words; the confidence boundary decides a run of ordinary words.
  EXPECT_EQ(repaired("we use cafka daily", {"Kafka"}, heardOf("we use cafka daily")), "we use Kafka daily");
  EXPECT_EQ(repaired("we use cafka daily", {"Kafka"}), "we use cafka daily");
  auto unsure = heardOf("we use fire base daily");
  // Index 2 is "fire". Both "fire" and "base" are ordinary words, so the pair may become
  // "Firebase" only while one of them is uncertain: 0.59 allows it and 0.6 does not.
  unsure[2].confidence = 0.59;
  EXPECT_EQ(repaired("we use fire base daily", {"Firebase"}, unsure), "we use Firebase daily");
  unsure[2].confidence = 0.6;
  EXPECT_EQ(repaired("we use fire base daily", {"Firebase"}, unsure), "we use fire base daily");

  // A word the near-miss stage fixed is not searched again, and a finding over it is dropped.
  const auto heard = heardOf("the kubernetis cluster");
  EXPECT_EQ(repaired("the Kubernetis cluster", {"Kubernetes"}, heard, {{{1, 2}, "Kubernetes"}}), "the Kubernetes cluster");
  // This finding names the misspelling itself. Applying it would undo the earlier repair, so the
  // result shows that it was dropped.
  EXPECT_EQ(repaired("the Kubernetis cluster", {"Kubernetes"}, heard, {{{1, 2}, "Kubernetis"}}), "the Kubernetes cluster");
}

TEST(DictionaryRepair, WordCheckFindingsReplaceTheirHeardWordsWhereTheyStandOnce) {
  const auto heard = heardOf("send it to jason");
  // Ranges are half-open over the recognised words: {3, 4} is the fourth word, "jason". It is
  // found in the text by its wording, so the capital in "Send" and the final full stop do no harm.
  EXPECT_EQ(repaired("Send it to jason.", {"JSON"}, heard, {{{3, 4}, "JSON"}}), "Send it to JSON.");
  // Without recognised words findings are not applied.
  EXPECT_EQ(repaired("Send it to jason.", {"JSON"}, std::nullopt, {{{3, 4}, "JSON"}}), "Send it to jason.");
  // Ordinary words only, the phrase twice, a range outside the words, a term not in scope: unchanged.
  EXPECT_EQ(repaired("send it to the", {"JSON"}, heardOf("send it to the"), {{{3, 4}, "JSON"}}), "send it to the");
  // The range points at the first "jason", but the text holds two, so there is no telling which
  // one was meant and neither is changed.
  EXPECT_EQ(repaired("jason said it to jason", {"JSON"}, heardOf("jason said it to jason"), {{{0, 1}, "JSON"}}),
            "jason said it to jason");
  // There are four recognised words, so an end of 5 lies outside them and the finding is ignored
  // instead of being cut to fit.
  EXPECT_EQ(repaired("send it to jason", {"JSON"}, heard, {{{3, 5}, "JSON"}}), "send it to jason");
  EXPECT_EQ(repaired("send it to jason", {"JSON"}, heard, {{{3, 4}, "YAML"}}), "send it to jason");
  // The guard refuses a rewrite that changes a number.
  EXPECT_EQ(repaired("install whenn eleven", {"Win 11"}, heardOf("install whenn eleven"), {{{1, 3}, "Win 11"}}),
            "install whenn eleven");
  // Kept as heard by the user.
  EXPECT_EQ(Repair::apply("send it to jason", termsOf({"JSON"}), Scope::english, common, heard, {}, {},
                          {SoundAlikeFix{"jason", "json"}}, {{{3, 4}, "JSON"}}),
            "send it to jason");
}

TEST(DictionaryRepair, AGuardRejectionKeepsTheTextAndLaterMatchesStillApply) {
  // Each match is judged separately: "cafka" is rewritten although the guard refuses to turn
  // "sevanty" into the number word "Seventy".
  EXPECT_EQ(Repair::repairingSoundAlikes("we use cafka and sevanty", {"Kafka", "Seventy"}, std::nullopt, common, {}, {}),
            "we use Kafka and sevanty");
}

TEST(DictionaryRepair, TheGuardReadsTheWordsAroundARewriteInALongText) {
  QString filler;
  // Fifty copies of four ordinary words put 200 words between the start of the text and the
  // rewrite.
  for (int index = 0; index < 50; ++index) filler += QStringLiteral("we use the base ");
  // Numbers far away do not matter; a correction cue right beside the rewrite is still read.
  EXPECT_EQ(Repair::repairingSoundAlikes("12 " + filler + "cafka daily 7", {"Kafka"}, std::nullopt, common, {}, {}),
            "12 " + filler + "Kafka daily 7");
  EXPECT_EQ(Repair::repairingSoundAlikes(filler + "five, no wait, sevanty", {"Seventy"}, std::nullopt, common, {}, {}),
            filler + "five, no wait, sevanty");
}

TEST(DictionaryRepair, OnlyTermsInScopeTakePart) {
  const QList<DictionaryTerm> english{scopedTerm("Kubernetes", Scope::english)};
  // The active scope all does not admit a term limited to English, and neither recognised words
  // nor a finding that names the term can get round that.
  EXPECT_EQ(Repair::apply("kubernetes", english, Scope::all, common, heardOf("kubernetes"), {}, {}, {}, {{{0, 1}, "Kubernetes"}}),
            "kubernetes");
  EXPECT_EQ(Repair::apply("kubernetes", english, Scope::english, common, std::nullopt, {}, {}, {}, {}), "Kubernetes");
  // The reverse case: a term for all languages takes part under German too.
  EXPECT_EQ(Repair::apply("kubernetes", {scopedTerm("Kubernetes")}, Scope::german, common, std::nullopt, {}, {}, {}, {}),
            "Kubernetes");
}

TEST(DictionaryRepair, WordCheckCandidatesSkipOrdinaryWords) {
  const auto candidates = Repair::wordCheckCandidates(heardOf("send it to jason"), termsOf({"JSON"}), Scope::english,
                                                      common, {});
  ASSERT_EQ(candidates.size(), 1u);
  // "send", "it" and "to" are in the common set, which leaves "jason" as the one candidate, at {3,
  // 4}. Once "jason" counts as common as well, none is left.
  EXPECT_EQ(candidates.front().words, (WordRange{3, 4}));
  EXPECT_TRUE(Repair::wordCheckCandidates(heardOf("send it to jason"), termsOf({"JSON"}), Scope::english,
                                          common + QSet<QString>{"jason"}, {})
                  .empty());
}

TEST(DictionaryRepair, ChangedRunsPairTheWordsAnAlignmentLeavesUnmatched) {
  using Run = Repair::ChangedRun;
  struct Case {
    QStringList heard;
    QStringList written;
    std::vector<Run> runs;
  };
  // A run holds the start and end in the heard words, then the start and end in the written ones,
  // with the ends excluded. {0, 2, 0, 1} pairs "fire base" with "firebase". An added word gives an
  // empty heard range, {3, 3, 3, 4}, but a text with no heard words at all gives no runs.
  const std::vector<Case> cases{
      {{"we", "use", "cafka", "daily"}, {"we", "use", "kafka", "daily"}, {{2, 3, 2, 3}}},
      {{"fire", "base", "is", "up"}, {"firebase", "is", "up"}, {{0, 2, 0, 1}}},
      {{"it", "is", "up"}, {"it", "is", "up", "now"}, {{3, 3, 3, 4}}},
      {{"a", "b"}, {"a", "b"}, {}},
      {{}, {"a"}, {}},
  };
  for (const Case& entry : cases) EXPECT_EQ(Repair::changedRuns(entry.heard, entry.written), entry.runs);
  // Lists of 501 and 500 words share nothing, yet the result is empty instead of one run over
  // everything. An empty result therefore does not prove that the texts are equal.
  EXPECT_TRUE(Repair::changedRuns(QStringList(501, "a"), QStringList(500, "b")).empty()) << "too long to align";
}

TEST(DictionaryRepair, FixesOfAStoredDictationComeFromItsTwoTexts) {
  const QList<DictionaryTerm> terms = termsOf({"Kafka", "Kubernetes", "Grafana"});
  // The search runs again on the heard text, and a repair is listed only if the final text really
  // contains it. No record of the original repair is needed.
  EXPECT_EQ(Repair::soundAlikeFixes("we use cafka daily", "we use Kafka daily", terms, Scope::english, common, {}),
            (QList<SoundAlikeFix>{{"cafka", "Kafka"}}));
  // A slip that also sounds alike is listed as the search finds it; a change of case is not, nor a
  // repair the final text lacks.
  EXPECT_EQ(Repair::soundAlikeFixes("the kubernetis cluster", "the Kubernetes cluster", terms, Scope::english, common, {}),
            (QList<SoundAlikeFix>{{"kubernetis", "Kubernetes"}}));
  EXPECT_TRUE(Repair::soundAlikeFixes("we use kafka", "we use Kafka", terms, Scope::english, common, {}).isEmpty());
  EXPECT_TRUE(Repair::soundAlikeFixes("we use cafka daily", "we use cafka daily", terms, Scope::english, common, {})
                  .isEmpty());
  // By ear: the word check wrote the Dictionary word over two heard words.
  EXPECT_EQ(Repair::wordCheckFixes("open graph hana now", "open Grafana now", {"Grafana"}, common, {}),
            (QList<SoundAlikeFix>{{"graph hana", "Grafana"}}));
  EXPECT_TRUE(Repair::wordCheckFixes("open grafana now", "open Grafana now", {"Grafana"}, common, {}).isEmpty());
}

TEST(DictionaryRepair, KeepingAsHeardTurnsEachWrittenFormBackOnlyWhenTheyCorrespond) {
  const SoundAlikeFix fix{"jason", "JSON"};
  // Both heard forms pair with both written ones in any case, while "JSONs" is a different word
  // and stays. The fix's own spelling is put back, so the heard "Jason" returns as "jason".
  EXPECT_EQ(Repair::keepingAsHeard(fix, "ask Jason about jason", "ask JSON about json, JSONs"),
            std::optional<QString>("ask jason about jason, JSONs"));
  EXPECT_EQ(Repair::keepingAsHeard(fix, "ask jason", "ask JSON and JSON"), std::nullopt);
  // Nothing to turn back also gives nullopt, so a caller can tell it from a changed text.
  EXPECT_EQ(Repair::keepingAsHeard(fix, "ask about it", "ask about it"), std::nullopt);
  const SoundAlikeFix kafka{"cafka", "Kafka"};
  EXPECT_EQ(Repair::keepingAsHeard(kafka, "cafka and cafka", "Kafka and Kafka"), std::optional<QString>("cafka and cafka"));
  EXPECT_EQ(Repair::keepingAsHeard(kafka, "cafka and Kafka", "Kafka and Kafka"), std::nullopt) << "one heard, two written";
}

}  // namespace
}  // namespace pellumar
