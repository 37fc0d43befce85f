/*
 * Checks what becomes of a dictation held back for review. ReviewRig brings one to the reviewing
 * phase with its record stored, and the tests then confirm an edited, unchanged or emptied draft,
 * or discard it. A confirmed edit reaches the record, the insertion and the learning step, and the
 * hooks set by ReviewRig remember what was learned. The history and learning settings are changed
 * after the review has begun, so those tests show that the values at confirmation count.
 */
#include <gtest/gtest.h>

#include "completion/support/CompletionRig.h"
#include "flow/dictation/shared/InsertionPreferences.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;
using Phase = AppState::Phase;

const QString heard = QStringLiteral("Meet Jon at noon.");

// A dictation that went to review with a stored record, and a learning step that remembers what
// it was asked to learn.
struct ReviewRig {
  // The order matters. The review setting has to be on before complete, or the text would be
  // inserted at once, and the review has to be rebuilt before it too, so that the pending review
  // lands in the object whose hooks fill learned.
  explicit ReviewRig(const LanguageProfile& profile = LanguageProfile::english()) {
    rig.base.defaults.setBool(InsertionPreferences::reviewBeforeInsertKey, true);
    id = rig.beginRecord();
    rebuildReview();
    ActiveDictationBehavior behavior;
    behavior.languageProfile = profile;
    rig.complete(CompletionRig::transcription(heard, heard), id, std::nullopt, false, behavior);
  }
  // The hooks capture this, so a ReviewRig has to stay where it was constructed; a moved copy
  // would leave them pointing at the old object.
  void rebuildReview() {
    ReviewConfirmation::Hooks hooks;
    hooks.isNonPersistent = [this](const QUuid& id) { return rig.nonPersistent.contains(id); };
    hooks.recordReviewEdit = [this](storage::DictationVault&, const QString& original, const QString& edited,
                                    const QString& scope, const std::optional<QUuid>& historyID) {
      learned.push_back({original, edited, scope, historyID});
      return 1;
    };
    hooks.refreshVoiceProfile = [this] { ++voiceProfileRefreshes; };
    rig.review = std::make_unique<ReviewConfirmation>(
        ReviewConfirmation::Services{rig.state(), rig.base.history, rig.insertion, rig.base.defaults}, hooks);
    // Built after the review because its services refer to that object; a flow from before would
    // still be tied to the replaced one.
    rig.flow = std::make_unique<CompletionFlow>(
        CompletionFlow::Services{rig.state(), rig.base.history, rig.insertion, *rig.bookkeeping, *rig.review,
                                 rig.controller().idleReset(), rig.base.clock, rig.base.defaults},
        rig.hooks);
  }
  // Puts the draft in place as if the user had typed it, then confirms. The callback has to have
  // run once the rig has settled, also for a draft that turns out empty; it writes to a local, so
  // it must not come later than this method's return.
  void confirm(const QString& draft) {
    rig.state().setReviewDraft(draft);
    bool done = false;
    rig.review->confirmReview([&] { done = true; });
    CompletionRig::settle();
    EXPECT_TRUE(done);
  }
  // A missing record or transcript gives a marker text, so a comparison fails with a readable
  // message instead of reading an empty optional.
  QString storedFinal() {
    const auto record = rig.record(id);
    return record && record->finalTranscript ? *record->finalTranscript : QStringLiteral("<none>");
  }

  struct Learned {
    QString original, edited, scope;
    std::optional<QUuid> historyID;
  };
  CompletionRig rig;
  QUuid id;
  std::vector<Learned> learned;
  int voiceProfileRefreshes = 0;
};

TEST(ReviewConfirmationTest, AnEditedDraftUpdatesTheRecordIsInsertedAndLearned) {
  ReviewRig review;
  ASSERT_EQ(review.rig.state().phase(), Phase::reviewing());
  // The spaces in front and the line break at the end must be trimmed before the text goes
  // anywhere: the record, the request, the learned edit and the last dictation all expect \"Meet
  // John at noon.\"
  review.confirm(QStringLiteral("  Meet John at noon.\n"));
  EXPECT_EQ(review.storedFinal(), QStringLiteral("Meet John at noon."));
  ASSERT_EQ(review.rig.insertion.requests.size(), 1u);
  EXPECT_EQ(review.rig.insertion.requests[0].text, QStringLiteral("Meet John at noon."));
  EXPECT_TRUE(review.rig.insertion.requests[0].shouldPersist);
  ASSERT_EQ(review.learned.size(), 1u);
  EXPECT_EQ(review.learned[0].original, heard);
  EXPECT_EQ(review.learned[0].edited, QStringLiteral("Meet John at noon."));
  EXPECT_EQ(review.learned[0].scope, QStringLiteral("en"));
  // Ties the learned edit to the record it came from.
  EXPECT_EQ(review.learned[0].historyID, std::optional<QUuid>(review.id));
  EXPECT_EQ(review.voiceProfileRefreshes, 1);
  EXPECT_EQ(review.rig.state().lastTranscript(), QStringLiteral("Meet John at noon."));
  EXPECT_EQ(review.rig.state().lastDictation()->text, QStringLiteral("Meet John at noon."));
}

// A regional code, and a language no scope is made for, learn under the scope the rules use.
TEST(ReviewConfirmationTest, AnEditIsLearnedUnderTheScopeOfTheDictationsLanguage) {
  // pt-BR loses its region and becomes pt, nl falls back to all, and Hinglish has a scope of its
  // own.
  const std::pair<LanguageProfile, const char*> rows[] = {
      {LanguageProfile{QStringLiteral("pt-BR"), TranscriptionOutputMode::spokenLanguage}, "pt"},
      {LanguageProfile{QStringLiteral("nl"), TranscriptionOutputMode::spokenLanguage}, "all"},
      {LanguageProfile::hinglish(), "hinglish"},
  };
  for (const auto& [profile, scope] : rows) {
    // A new rig for each language, since the profile is fixed when the dictation completes and
    // learned must start empty.
    ReviewRig review(profile);
    review.confirm(QStringLiteral("Meet John at noon."));
    ASSERT_EQ(review.learned.size(), 1u) << scope;
    EXPECT_EQ(review.learned[0].scope, QLatin1String(scope));
  }
}

TEST(ReviewConfirmationTest, AnUnchangedDraftIsInsertedWithoutUpdateOrLearning) {
  ReviewRig review;
  review.confirm(heard);
  EXPECT_EQ(review.storedFinal(), heard);
  ASSERT_EQ(review.rig.insertion.requests.size(), 1u);
  EXPECT_EQ(review.rig.insertion.requests[0].text, heard);
  // A rewrite with the same words would leave the stored text as it was, so this check is what
  // tells the unchanged path from an edited one.
  EXPECT_TRUE(review.learned.empty());
}

TEST(ReviewConfirmationTest, LearningOffStillUpdatesTheRecordButLearnsNothing) {
  ReviewRig review;
  // Switched off when the draft is already waiting, so the setting has to be read at confirmation.
  review.rig.base.defaults.setBool(ReviewConfirmation::analyzesHistoryKey, false);
  review.confirm(QStringLiteral("Meet John at noon."));
  EXPECT_EQ(review.storedFinal(), QStringLiteral("Meet John at noon."));
  EXPECT_TRUE(review.learned.empty());
}

TEST(ReviewConfirmationTest, HistoryTurnedOffDuringTheReviewLeavesNothingStored) {
  ReviewRig review;
  // The record is already stored at this point. Confirming has to remove it, while the text is
  // still inserted under a request that must not persist.
  review.rig.base.setHistoryEnabled(false);
  review.confirm(QStringLiteral("Meet John at noon."));
  EXPECT_FALSE(review.rig.record(review.id));
  ASSERT_EQ(review.rig.insertion.requests.size(), 1u);
  EXPECT_EQ(review.rig.insertion.requests[0].text, QStringLiteral("Meet John at noon."));
  EXPECT_FALSE(review.rig.insertion.requests[0].shouldPersist);
  EXPECT_TRUE(review.learned.empty());
}

// Both ways have to end alike: a draft of nothing but white space trims to empty and counts as a
// discard. The record stays ready because its text was stored before the review began.
TEST(ReviewConfirmationTest, AnEmptiedOrDiscardedReviewInsertsNothingAndKeepsTheRecordReady) {
  for (const bool discards : {false, true}) {
    ReviewRig review;
    if (discards) {
      // Takes effect within the call, as no settling comes before the checks.
      review.rig.review->discardReview();
    } else {
      review.confirm(QStringLiteral(" \n"));
    }
    EXPECT_EQ(review.rig.state().phase(), Phase::idle());
    EXPECT_TRUE(review.rig.insertion.requests.empty());
    EXPECT_TRUE(review.rig.state().reviewDraft().isEmpty());
    EXPECT_FALSE(review.rig.review->pending());
    const auto record = review.rig.record(review.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, storage::DictationStatus::ready);
  }
}

}  // namespace
}  // namespace pellumar::app
