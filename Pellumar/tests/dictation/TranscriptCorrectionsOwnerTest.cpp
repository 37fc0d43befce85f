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

// A store that knows one Dictionary word, the rules and sound-alike repair on, and a word check
// with no model installed: it answers "nothing found" from its thread.
struct CorrectionsRig {
  CorrectionsRig() {
    store.resolveVault([](DictationHistoryAccess::OpenedStore) {});
    EXPECT_NE(store.openVault(), nullptr);
    if (store.openVault()) {
      EXPECT_TRUE(store.openVault()->addDictionaryTerm(QStringLiteral("Kubernetes"), CorrectionLanguageScope::all,
                                                       QUuid::createUuid(), QDateTime::currentDateTimeUtc()));
    }
    LocalLearningPreferences(*defaults).setAppliesCorrectionRules(true);
    LocalLearningPreferences(*defaults).setRepairsSoundAlikes(true);
  }
  std::unique_ptr<WordCheckService> makeWordCheck() const {
    WordCheckService::Dependencies checks;
    checks.defaults = defaults;
    checks.loadChecker = [](const QString&) { return std::optional<WordCheckerLoad>(); };
    return std::make_unique<WordCheckService>(std::move(checks));
  }
  // The dictation whose heard word the check is asked about.
  void correct(TranscriptCorrections& corrections, bool& answered) const {
    corrections.correct(QStringLiteral("deploy it on cooper netties"), ActiveDictationBehavior{},
                        std::vector<TranscriptWord>{{QStringLiteral("cooper"), 0.0, 0.4, 0.5}},
                        [&answered](std::optional<CorrectionApplication>) { answered = true; },
                        QStringLiteral("/nonexistent/recording.wav"));
  }

  testing::TemporaryHistoryAccess store;
  CountingHistoryAccess history{store};
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
};

TEST(TranscriptCorrectionsOwnerTest, AWordCheckAnswerReachesTheHistoryAndTheCallerOnlyWhileItsOwnerLives) {
  struct Case {
    const char* what;
    bool ownerGoes;
  };
  for (const Case& c : {Case{"the owner still there", false}, Case{"the owner gone before the answer", true}}) {
    SCOPED_TRACE(c.what);
    CorrectionsRig rig;
    auto& history = rig.history;
    auto wordCheck = rig.makeWordCheck();
    auto owner = std::make_unique<QObject>();
    TranscriptCorrections corrections(history, *rig.defaults, wordCheck.get(), owner.get());
    bool answered = false;
    rig.correct(corrections, answered);
    // The Dictionary's words were read; the check is on its way.
    const int postsBeforeTheAnswer = history.posts;
    ASSERT_EQ(postsBeforeTheAnswer, 1);
    if (c.ownerGoes) owner.reset();
    // Asked after the findings on the check's one thread: by its answer the findings' is posted.
    ASSERT_FALSE(wordCheck->hasChecker().result());
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    EXPECT_EQ(history.posts, c.ownerGoes ? postsBeforeTheAnswer : postsBeforeTheAnswer + 1);
    EXPECT_EQ(answered, !c.ownerGoes);
  }
}

// The Dictionary's words come back from the store's queue, and may come after the road that
// asked has gone, and the word check with it (the check is only sure to outlive its road). The
// check is then not asked at all: nothing is left to listen for.
TEST(TranscriptCorrectionsOwnerTest, TheDictionarysWordsBackAfterTheOwnerWentAskNoWordCheck) {
  CorrectionsRig rig;
  auto& store = rig.store;
  auto& history = rig.history;
  auto wordCheck = rig.makeWordCheck();
  auto owner = std::make_unique<QObject>();
  TranscriptCorrections corrections(history, *rig.defaults, wordCheck.get(), owner.get());
  // The store holds the read of the Dictionary's words.
  store.holdOpening = true;
  bool answered = false;
  rig.correct(corrections, answered);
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
