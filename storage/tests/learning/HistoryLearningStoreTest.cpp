/*
 * Checks what the vault learns from finished dictations, from edits made in Review and from its
 * voice profile, and that keeping a text as heard undoes a repair. The learning paths feed the
 * table correction_candidates, where the reason tells them apart as history, edit or pasted. Tests
 * read that table directly to see exact counts and use dictionarySuggestions to see what a user
 * would be shown. The helpers of the fixture first store dictations, since learning works on
 * stored text.
 */
#include <gtest/gtest.h>

#include "pellumar/storage/vault/DictationVault.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using Scope = CorrectionLanguageScope;

class HistoryLearningStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened);
    vault = std::move(*opened);
  }

  // Begins the record and then stores its transcript, in that order. The raw text equals the final
  // one unless given, which only a repaired dictation needs. Uses EXPECT because a fatal assertion
  // cannot return from a function that gives back a value.
  QUuid dictation(const QString& text, qint64 startedAt = 1'000'000, const QString& raw = {}) {
    const QUuid id = QUuid::createUuid();
    EXPECT_TRUE(vault->begin(testing::draftFor(*vault, id, startedAt)));
    EXPECT_TRUE(vault->storeTranscript(id, raw.isEmpty() ? text : raw, text, at(startedAt + 5), 0, false, 1));
    return id;
  }
  // The minute counter lives in the fixture, so a second call continues where the first stopped
  // and no two of these dictations share a start time.
  void dictations(const QString& text, int times) {
    for (int i = 0; i < times; ++i) dictation(text, 1'000'000 + 60 * nextMinute++);
  }
  // seen count, reason and dismissal of every candidate, in no particular order.
  QStringList candidates() {
    // Reads the table itself because the suggestion list hides dismissed rows and edits seen only
    // once.
    testing::RawDatabase raw(root.databasePath());
    auto rows = raw.column(QStringLiteral("SELECT seen_count || ' ' || reason || ' ' || dismissed FROM correction_candidates;"));
    rows.sort();
    return rows;
  }
  QStringList suggestions() {
    QStringList listed;
    const auto found = vault->dictionarySuggestions(20);
    EXPECT_TRUE(found);
    for (const DictionarySuggestion& suggestion : found.valueOr(QList<DictionarySuggestion>()))
      listed << suggestion.heard + QStringLiteral(" > ") + suggestion.text;
    return listed;
  }
  // Returns the corrections the vault offers right away. Without an id the edit belongs to no
  // dictation, which is not the same as passing an id the store does not know.
  QList<LearnedFix> edit(const QString& original, const QString& edited, const std::optional<QUuid>& id = std::nullopt) {
    auto offered = vault->recordReviewEdit(original, edited, Scope::english, id);
    EXPECT_TRUE(offered);
    return offered ? *offered : QList<LearnedFix>();
  }

  testing::TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
  int nextMinute = 0;
};

// The two sentences below differ in this one word, so editing the first into the second yields
// exactly this pair.
const LearnedFix kubernetes{QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")};
const QString dictated = QStringLiteral("we should deploy the new build to kubernetis this afternoon");
const QString confirmed = QStringLiteral("we should deploy the new build to Kubernetes this afternoon");

TEST_F(HistoryLearningStoreTest, HistoryLearningKeepsTermsAndNewFixesAsCandidatesWithoutRaisingThem) {
  dictations(QStringLiteral("We use Kubernetes today."), 6);
  dictations(QStringLiteral("We use Kuberentes today."), 2);
  const auto first = vault->learnFromHistory(100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->terms, (QList<LearnedTerm>{{"Kubernetes", 6}, {"Kuberentes", 2}}));
  EXPECT_EQ(first->addedFixes, (QList<LearnedFix>{{"Kuberentes", "Kubernetes"}}));
  EXPECT_EQ(vault->learnedTerms(), first->terms);
  // Three rows come from eight dictations: the word Kubernetes seen 6 times, the word Kuberentes
  // seen twice, and the correction from the rare spelling to the common one with a count of 1.
  EXPECT_EQ(candidates(), (QStringList{"1 history 0", "2 history 0", "6 history 0"}));
  const auto again = vault->learnFromHistory(100);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->addedFixes.isEmpty()) << "the fix is already a candidate";
  // A second pass over the same dictations leaves 6 at 6 and not 12, so repeated learning does not
  // inflate the counts.
  EXPECT_EQ(candidates(), (QStringList{"1 history 0", "2 history 0", "6 history 0"}));
}

TEST_F(HistoryLearningStoreTest, HistoryLearningSkipsDictionaryWordsRuleSourcesAndDismissedFixes) {
  dictations(QStringLiteral("We use Kubernetes today."), 6);
  dictations(QStringLiteral("We use Kuberentes today."), 2);
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("kubernetes"), Scope::all, QUuid::createUuid(), at(1)));
  // The rule is for German only and in capitals, yet no correction from Kuberentes is added: a
  // heard text that already has a rule is matched without regard to case or scope.
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("KUBERENTES"), QStringLiteral("Kube"), Scope::german,
                                       QUuid::createUuid(), at(1), CorrectionRuleOrigin::manual));
  const auto learned = vault->learnFromHistory(100);
  ASSERT_TRUE(learned);
  EXPECT_TRUE(learned->addedFixes.isEmpty());
  EXPECT_EQ(candidates(), QStringList{"2 history 0"}) << "only the word Kuberentes";
}

TEST_F(HistoryLearningStoreTest, HistoryLearningWithALimitOfNothingReadsTheNewestDictation) {
  dictation(QStringLiteral("Ask Siobhan for Grafana."), 1'000);
  dictation(QStringLiteral("Ask Siobhan for Grafana."), 2'000);
  // A limit of zero still reads one dictation, and a word seen once is no term. With a limit of 2
  // both words reach two sightings and stand in text order.
  EXPECT_TRUE(vault->learnFromHistory(0).value().terms.isEmpty()) << "one dictation holds no term";
  EXPECT_EQ(vault->learnFromHistory(2).value().terms, (QList<LearnedTerm>{{"Grafana", 2}, {"Siobhan", 2}}));
}

TEST_F(HistoryLearningStoreTest, AReviewFixIsOfferedAtItsSecondSightingOnly) {
  const QUuid id = dictation(confirmed);
  EXPECT_TRUE(edit(dictated, confirmed, id).isEmpty());
  EXPECT_TRUE(suggestions().isEmpty()) << "seen once";
  // The second sighting both returns the correction to the caller and makes it visible as a
  // suggestion. A third raises the count to 3 without returning it again, so the user is not asked
  // twice.
  EXPECT_EQ(edit(dictated, confirmed, id), QList<LearnedFix>{kubernetes});
  EXPECT_TRUE(edit(dictated, confirmed).isEmpty()) << "counted without a dictation, offered once";
  EXPECT_EQ(candidates(), QStringList{"3 edit 0"});
  EXPECT_EQ(suggestions(), QStringList{"kubernetis > Kubernetes"});
}

TEST_F(HistoryLearningStoreTest, AReviewEditOfADictationGoneOrKeptOutCountsNothing) {
  const QUuid deleted = dictation(confirmed);
  ASSERT_TRUE(vault->deleteRecord(deleted));
  const QUuid suppressed = dictation(confirmed);
  ASSERT_TRUE(vault->suppressPersistence(suppressed));
  const QUuid unfinished = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, unfinished)));
  // The ids stand for a deleted record, one whose text was kept out, one begun without a
  // transcript, and one unknown to the store. An edit tied to any of them leaves no candidate at
  // all.
  for (const QUuid& id : {deleted, suppressed, unfinished, QUuid::createUuid()}) {
    EXPECT_TRUE(edit(dictated, confirmed, id).isEmpty());
  }
  EXPECT_TRUE(candidates().isEmpty());
}

TEST_F(HistoryLearningStoreTest, AReviewEditLeavesRuleSourcesKnownWordsAndOtherCandidatesAlone) {
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("Kubernetis"), QStringLiteral("K8s"), Scope::german,
                                       QUuid::createUuid(), at(1), CorrectionRuleOrigin::manual));
  // Made twice because a first sighting offers nothing anyway; only the second shows that the
  // rule, though German, blocks an English edit.
  EXPECT_TRUE(edit(dictated, confirmed).isEmpty());
  EXPECT_TRUE(edit(dictated, confirmed).isEmpty());
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Grafana"), Scope::english, QUuid::createUuid(), at(1)));
  const QString recased = QStringLiteral("we run grafana in production");
  EXPECT_TRUE(edit(recased, QStringLiteral("we run Grafana in production")).isEmpty()) << "already a Dictionary word";
  // Records a candidate with the reason pasted. The edits that follow make the same correction,
  // but must not take the row over or raise its count.
  ASSERT_TRUE(vault->recordPastedCorrection(QStringLiteral("grafanna"), QStringLiteral("Grafana")).value());
  const QString misheard = QStringLiteral("we should open the new grafanna board this afternoon");
  const QString fixed = QStringLiteral("we should open the new Grafana board this afternoon");
  EXPECT_TRUE(edit(misheard, fixed).isEmpty());
  EXPECT_TRUE(edit(misheard, fixed).isEmpty()) << "a pasted candidate is not counted by Review";
  // The one remaining row still has a count of 1, which also shows that the blocked edits above
  // left nothing behind.
  EXPECT_EQ(candidates(), QStringList{"1 pasted 0"});
}

TEST_F(HistoryLearningStoreTest, TheVoiceProfileSummarisesTheNewestDictationsAndLearnsFromThem) {
  for (int i = 0; i < 3; ++i) dictation(QStringLiteral("Ask Siobhan for Grafana."), 1'000'000 + 3'600 * i);
  // Begun an hour before the others and given no transcript, so it must affect neither the count
  // nor the most active hour.
  const QUuid empty = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, empty, 1'000'000 - 3'600)));
  ASSERT_TRUE(vault->addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, QUuid::createUuid(),
                                       at(1), CorrectionRuleOrigin::manual));
  // The time zone is passed in as UTC so that the expected hour does not depend on the machine
  // running the test.
  const auto profile = vault->voiceProfile(500, QTimeZone::utc());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->analyzedDictationCount, 3);
  EXPECT_EQ(profile->topWords, (QList<ProfileTextCount>{{"Grafana", 3}, {"Siobhan", 3}}));
  ASSERT_EQ(profile->correctionRules.size(), 1);
  // 1,000,000 seconds after 1970 is 13:46 UTC: the three dictations started at 13, 14 and 15 hours,
  // the earliest wins the tie, and the one without a text (at 12) is not among the analysed.
  EXPECT_EQ(profile->mostActiveHour, 13);
  EXPECT_EQ(candidates(), (QStringList{"3 history 0", "3 history 0"})) << "the profile saved what it learned";
  // As with learning from history, a limit of zero still analyses the newest dictation.
  EXPECT_EQ(vault->voiceProfile(0, QTimeZone::utc()).value().analyzedDictationCount, 1);
}

TEST_F(HistoryLearningStoreTest, ARepairedDictationKeptAsHeardGetsItsOriginalWordsBack) {
  // No rule is added in this test, so the change from cafka to Kafka can only come from this word.
  ASSERT_TRUE(vault->addDictionaryTerm(QStringLiteral("Kafka"), Scope::all, QUuid::createUuid(), at(1)));
  const QString heard = QStringLiteral("we use cafka daily");
  std::vector<TranscriptWord> words;
  double start = 0;
  for (const QString& word : heard.split(u' ')) {
    // Each spoken word lasts 0.4 and starts 0.5 after the one before, so the words are in order
    // and do not overlap.
    words.emplace_back(word, start, start + 0.4, 0.9);
    start += 0.5;
  }
  const auto corrected = vault->applyCorrections(heard, Scope::english, words);
  ASSERT_TRUE(corrected);
  ASSERT_EQ(corrected->text, QStringLiteral("we use Kafka daily"));
  const QUuid id = dictation(corrected->text, 1'000'000, heard);
  // Works from the raw and the final text: they differ in one word, which is the repair listed
  // under the dictation's id. That entry is what keepAsHeard needs to undo it.
  const auto listed = vault->soundAlikeFixes({{id, heard, corrected->text, Scope::english}}, {}).value();
  ASSERT_EQ(listed.value(id), (QList<SoundAlikeFix>{{"cafka", "Kafka"}}));
  EXPECT_TRUE(vault->keepAsHeard(listed.value(id).front(), id).value());
  EXPECT_EQ(vault->record(id).value()->finalTranscript, heard);
  // Kafka is still in the Dictionary, so the unchanged text shows that the choice is remembered
  // for later dictations and not just applied to this record.
  EXPECT_EQ(vault->applyCorrections(heard, Scope::english, words).value().text, heard) << "kept as heard from now on";
}

}  // namespace
}  // namespace pellumar::storage
