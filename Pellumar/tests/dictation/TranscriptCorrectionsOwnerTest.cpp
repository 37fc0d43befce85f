// The word check answers from its own thread, and may answer after the dictation road that asked
// has gone (an application ended while a recording was listened to again). Its answer then must
// not reach the history that road read the rules from, nor the caller.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QObject>
#include <memory>

#include "dictation/support/DictationTestDoubles.h"
#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

// Counts the work handed to the store, and hands it on.
class CountingHistoryAccess final : public DictationHistoryAccess {
 public:
  explicit CountingHistoryAccess(DictationHistoryAccess& inner) : inner_(inner) {}
  void post(std::function<void(OpenedStore)> work) override {
    ++posts;
    inner_.post(std::move(work));
  }
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override { inner_.runAndWait(work); }
  bool isOpen() const override { return inner_.isOpen(); }
  void deliver(std::function<void()> then) override { inner_.deliver(std::move(then)); }

  int posts = 0;

 private:
  DictationHistoryAccess& inner_;
};

TEST(TranscriptCorrectionsOwnerTest, AWordCheckAnswerReachesTheHistoryAndTheCallerOnlyWhileItsOwnerLives) {
  struct Case {
    const char* what;
    bool ownerGoes;
  };
  for (const Case& c : {Case{"the owner still there", false}, Case{"the owner gone before the answer", true}}) {
    SCOPED_TRACE(c.what);
    testing::TemporaryHistoryAccess store;
    store.resolveVault([](DictationHistoryAccess::OpenedStore) {});
    ASSERT_NE(store.openVault(), nullptr);
    ASSERT_TRUE(store.openVault()->addDictionaryTerm(QStringLiteral("Kubernetes"), CorrectionLanguageScope::all,
                                                     QUuid::createUuid(), QDateTime::currentDateTimeUtc()));
    CountingHistoryAccess history(store);
    auto defaults = std::make_shared<InMemorySettingsStore>();
    LocalLearningPreferences(*defaults).setAppliesCorrectionRules(true);
    LocalLearningPreferences(*defaults).setRepairsSoundAlikes(true);

    // No model is installed: the check answers "nothing found" from its thread.
    WordCheckService::Dependencies checks;
    checks.defaults = defaults;
    checks.loadChecker = [](const QString&) { return std::optional<WordCheckerLoad>(); };
    WordCheckService wordCheck(std::move(checks));

    auto owner = std::make_unique<QObject>();
    TranscriptCorrections corrections(history, *defaults, &wordCheck, owner.get());
    bool answered = false;
    corrections.correct(QStringLiteral("deploy it on cooper netties"), ActiveDictationBehavior{},
                        std::vector<TranscriptWord>{{QStringLiteral("cooper"), 0.0, 0.4, 0.5}},
                        [&](std::optional<CorrectionApplication>) { answered = true; },
                        QStringLiteral("/nonexistent/recording.wav"));
    // The Dictionary's words were read; the check is on its way.
    const int postsBeforeTheAnswer = history.posts;
    ASSERT_EQ(postsBeforeTheAnswer, 1);
    if (c.ownerGoes) owner.reset();
    // Asked after the findings on the check's one thread: by its answer the findings' is posted.
    ASSERT_FALSE(wordCheck.hasChecker().result());
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    EXPECT_EQ(history.posts, c.ownerGoes ? postsBeforeTheAnswer : postsBeforeTheAnswer + 1);
    EXPECT_EQ(answered, !c.ownerGoes);
  }
}

// The Dictionary's words come back from the store's queue, and may come after the road that
// asked has gone, and the word check with it (the check is only sure to outlive its road). The
// check is then not asked at all: nothing is left to listen for.
TEST(TranscriptCorrectionsOwnerTest, TheDictionarysWordsBackAfterTheOwnerWentAskNoWordCheck) {
  testing::TemporaryHistoryAccess store;
  store.resolveVault([](DictationHistoryAccess::OpenedStore) {});
  ASSERT_NE(store.openVault(), nullptr);
  ASSERT_TRUE(store.openVault()->addDictionaryTerm(QStringLiteral("Kubernetes"), CorrectionLanguageScope::all,
                                                   QUuid::createUuid(), QDateTime::currentDateTimeUtc()));
  CountingHistoryAccess history(store);
  auto defaults = std::make_shared<InMemorySettingsStore>();
  LocalLearningPreferences(*defaults).setAppliesCorrectionRules(true);
  LocalLearningPreferences(*defaults).setRepairsSoundAlikes(true);
  WordCheckService::Dependencies checks;
  checks.defaults = defaults;
  checks.loadChecker = [](const QString&) { return std::optional<WordCheckerLoad>(); };
  auto wordCheck = std::make_unique<WordCheckService>(std::move(checks));

  auto owner = std::make_unique<QObject>();
  TranscriptCorrections corrections(history, *defaults, wordCheck.get(), owner.get());
  // The store holds the read of the Dictionary's words.
  store.holdOpening = true;
  bool answered = false;
  corrections.correct(QStringLiteral("deploy it on cooper netties"), ActiveDictationBehavior{},
                      std::vector<TranscriptWord>{{QStringLiteral("cooper"), 0.0, 0.4, 0.5}},
                      [&](std::optional<CorrectionApplication>) { answered = true; },
                      QStringLiteral("/nonexistent/recording.wav"));
  ASSERT_EQ(history.posts, 1);
  owner.reset();
  wordCheck.reset();
  store.completeOpening();
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(history.posts, 1);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace pellumar::app
