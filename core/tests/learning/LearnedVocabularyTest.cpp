/*
 * Feeds short dictation texts and before-and-after edits to the LearnedVocabulary functions and
 * compares what they learn. Terms come from counting words over several texts, spelling fixes from
 * mapping rare or split forms onto such frequent terms, and substitutions from aligning an
 * original with its edited version. The small set of everyday words is passed in wherever a word
 * must be judged ordinary. Where a whole list is expected, its order counts as well as its
 * content.
 */
#include <gtest/gtest.h>

#include "pellumar/core/learning/LearnedVocabulary.h"

namespace pellumar {
namespace {

namespace Vocabulary = LearnedVocabulary;

// Everyday words of the fixtures below; the real set is far larger.
const QSet<QString> everydayWords{"table", "run", "please", "open", "now", "the", "we", "to", "and", "today", "call",
                                  "about", "cluster", "is", "up", "met", "ship", "with", "dashboards", "deploy"};

// Each element counts as a dictation of its own, so the number of copies is the count a word in
// the text reaches. Zero copies give an empty list.
QStringList repeated(const QString& text, int times) {
  QStringList texts;
  for (int i = 0; i < times; ++i) texts.append(text);
  return texts;
}

TEST(LearnedVocabulary, TellsDistinctiveWordsFromEverydayOnes) {
  struct Case {
    QString word;
    bool atSentenceStart;
    bool distinctive;
  } cases[] = {
      {"iPhone", true, true},      {"KubeCTL", true, true},    {"PDF", false, false},  {"USB", false, false},
      {"um", false, false},        {"Monday", false, false},   {"don't", false, false}, {"Siobhan", false, true},
      {"Bob", false, true},        {"Bob", true, false},       {"Siobhan", true, true}, {"table", false, false},
      {"tables", false, false},    {"running", false, false},  {"grafana", false, true}, {"x", false, false},
      {"1234", false, false},      {QString(41, 'q'), false, false},
  };
  // A leading capital proves little at a sentence start: "Bob" fails there while the longer
  // "Siobhan" passes. "tables" and "running" are not in the set but are still rejected, because
  // "table" and "run" are.
  for (const Case& test : cases) {
    EXPECT_EQ(Vocabulary::isDistinctive(test.word, test.atSentenceStart, everydayWords), test.distinctive)
        << test.word.toStdString() << (test.atSentenceStart ? " at a sentence start" : "");
  }
}

TEST(LearnedVocabulary, ATermIsAWordOfSeveralDictationsInItsMostFrequentForm) {
  EXPECT_TRUE(Vocabulary::terms({"We met Siobhan today.", "Nothing else."}, everydayWords, 10).isEmpty()) << "one dictation";
  EXPECT_EQ(Vocabulary::terms({"We met Siobhan today.", "Call Siobhan now."}, everydayWords, 10),
            (QList<LearnedTerm>{{"Siobhan", 2}}));
  EXPECT_TRUE(Vocabulary::terms({"Bob called.", "Bob left."}, everydayWords, 10).isEmpty()) << "short, at a sentence start";
  // Five capitalised uses and one lower-case use add up to 6 under the more frequent form,
  // "Kubernetes". "Siobhan's" counts towards "Siobhan", which brings that name to 2.
  QStringList texts = repeated("We ship Kubernetes today.", 5);
  texts << "the kubernetes cluster is up" << "Call Grafana and Siobhan." << "Open Grafana and Siobhan's notes.";
  EXPECT_EQ(Vocabulary::terms(texts, everydayWords, 10),
            (QList<LearnedTerm>{{"Kubernetes", 6}, {"Grafana", 2}, {"Siobhan", 2}}));
  // The limit cuts the list after it is ordered by count, so Kubernetes is kept first and Siobhan
  // is the one that drops out.
  EXPECT_EQ(Vocabulary::terms(texts, everydayWords, 2), (QList<LearnedTerm>{{"Kubernetes", 6}, {"Grafana", 2}}));
  EXPECT_TRUE(Vocabulary::terms(texts, everydayWords, 0).isEmpty());
  // "kubectl" stands in both texts and would reach two dictations if addresses were split into
  // words.
  EXPECT_TRUE(Vocabulary::terms({"mail me at kubectl@example.com", "see https://kubectl.io/docs"}, everydayWords, 10).isEmpty())
      << "addresses hold no words";
}

TEST(LearnedVocabulary, ARareSpellingOfAFrequentTermBecomesAFix) {
  QStringList texts = repeated("We deploy Kubernetes today.", 6);
  // Two misspelt uses against six correct ones are rare enough for a fix. The third one, added
  // below, ends that although the correct form still leads 6 to 3.
  texts << repeated("We deploy Kuberentes today.", 2);
  EXPECT_EQ(Vocabulary::spellingFixes(texts, everydayWords), (QList<LearnedFix>{{"Kuberentes", "Kubernetes"}}));
  texts << "Then Kuberentes again.";
  EXPECT_TRUE(Vocabulary::spellingFixes(texts, everydayWords).isEmpty()) << "seen three times, it is no rare spelling";
  QSet<QString> knowsIt = everydayWords;
  // The set holds lower-case words, yet this entry must also cover the capitalised "Kuberentes" in
  // the text.
  knowsIt.insert("kuberentes");
  EXPECT_TRUE(Vocabulary::spellingFixes(repeated("We deploy Kubernetes today.", 6) << "We deploy Kuberentes today.", knowsIt)
                  .isEmpty())
      << "a everydayWords word is never a variant";
}

TEST(LearnedVocabulary, ATermHeardAsTwoWordsOrSoundingAlikeInItsPlaceBecomesAFix) {
  QStringList spaced = repeated("We use OpenAI today.", 3);
  spaced << "We use Open AI today.";
  // Only the presence of this fix is required; other fixes in the list would not fail the test.
  EXPECT_TRUE(Vocabulary::spellingFixes(spaced, everydayWords).contains(LearnedFix{"Open AI", "OpenAI"}));
  QStringList context = repeated("please open Grafana dashboards now", 3);
  // "graph ana" sounds like Grafana and stands between the same neighbours, "please open" and
  // "dashboards now", as the term does in the three other texts.
  context << "please open graph ana dashboards now";
  EXPECT_EQ(Vocabulary::spellingFixes(context, everydayWords), (QList<LearnedFix>{{"graph ana", "Grafana"}}));
}

// The original and the edit are aligned word by word, and a replaced stretch becomes a fix. Six
// changed words of ten count as a rewrite and teach nothing. A deleted word is learned together
// with the word before it, so "Kubernetes eye" becomes "Kubernetes", but a deleted "not" is never
// learned, since such a fix would reverse the meaning of later texts. A mere change of case gives
// a fix with an empty source, which is dropped when another fix already yields the same word.
TEST(LearnedVocabulary, AReviewEditTeachesOnlyWhatItChangedALittle) {
  struct Case {
    const char* name;
    QString original;
    QString edited;
    QList<LearnedFix> fixes;
  } cases[] = {
      {"one word of ten", "we should deploy the new build to kubernetis this afternoon",
       "we should deploy the new build to Kubernetes this afternoon", {{"kubernetis", "Kubernetes"}}},
      {"six words of ten", "alpha bravo charlie delta echo foxtrot golf hotel india juliet",
       "alpha kilo lima delta mike november golf oscar papa juliet", {}},
      {"an extra word deleted", "we run Kubernetes eye in production", "we run Kubernetes in production",
       {{"Kubernetes eye", "Kubernetes"}}},
      {"a protected word deleted", "we run Kubernetes not in production", "we run Kubernetes in production", {}},
      {"a word re-cased", "we run kubernetes in production", "we run Kubernetes in production", {{"", "Kubernetes"}}},
      {"re-cased and replaced to the same word", "we run kubernetis and kubernetes here",
       "we run Kubernetes and Kubernetes here", {{"kubernetis", "Kubernetes"}}},
      {"a number", "meet at five today", "meet at 5 today", {}},
      {"nothing left", "kubernetis", "", {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Vocabulary::substitutions(test.original, test.edited, {}), test.fixes) << test.name;
  }
}

TEST(LearnedVocabulary, AReviewEditTooLongToAlignTeachesNothing) {
  QStringList middle;
  // 498 shared words plus one at each end make 500 on both sides, the largest size shown to be
  // aligned. The word "extra" brings the original to 501, and then even the two clear fixes at the
  // ends are given up.
  for (int i = 0; i < 498; ++i) middle << QStringLiteral("w%1").arg(i % 7);
  const QString shared = middle.join(' ');
  const QString edited = "Kubernetes " + shared + " Grafana";
  const QList<LearnedFix> aligned{{"kubernetis", "Kubernetes"}, {"grafanna", "Grafana"}};
  EXPECT_EQ(Vocabulary::substitutions("kubernetis " + shared + " grafanna", edited, {}), aligned) << "500 by 500";
  EXPECT_TRUE(Vocabulary::substitutions("kubernetis extra " + shared + " grafanna", edited, {}).isEmpty()) << "501 by 500";
}

}  // namespace
}  // namespace pellumar
