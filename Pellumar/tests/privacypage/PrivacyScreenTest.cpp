// The privacy page over the history model and a store whose calls complete on command: the full
// reset's refusal and its parts, and the usage-statistics confirmation.
#include <gtest/gtest.h>

#include <QFile>

#include "dictation/support/DictationTestDoubles.h"
#include "screens/history/HistoryViewModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "screens/privacypage/PrivacyScreen.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app {
namespace {

using testing::FakeHistoryVault;

// Holds the models that a page works on, plus records of what the page did: posts counts finished
// resets and writes lists the usage choices stored. Members are destroyed in reverse order, so the
// models go before the settings and the store they were built over.
class PrivacyScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the history model is built, so that the model starts with history switched
    // on.
    storage::HistoryPreferences(defaults).setHistoryEnabled(true);
    auto services = testing::historyModelServices(defaults, store.provider());
    // Asks idle at the time of the call, so a test can start or end a dictation by setting the
    // flag.
    services.isDictationActive = [this] { return !idle; };
    history = std::make_unique<HistoryViewModel>(std::move(services));
    pellumar::testing::setInert(history->onHistoryChanged);
    // Lets the calls started by building the model finish, so a test does not begin with answers
    // still on their way.
    FakeHistoryVault::settle();
    UsageStatsRetention::Services usage;
    // Answers within the call and without an error, so the tests that use these services need not
    // wait for the usage figures.
    usage.read = [this](UsageStatsRetention::Answer answer) { answer(storedUsage, std::nullopt); };
    usage.write = [this](bool enabled, UsageStatsRetention::Answer answer) {
      writes << enabled;
      // Stored before the answer is given, so a read made from within the answer already sees the
      // new choice.
      storedUsage = enabled;
      answer(enabled, std::nullopt);
    };
    usageStats = std::make_unique<UsageStatsRetention>(std::move(usage));
  }

  // The page is given the current history and usage models. A test that replaces either of them
  // has to do so before calling this, or the page would be left with the destroyed one.
  std::unique_ptr<PrivacyScreen> makePage(std::vector<PrivacyScreen::ErasePart> parts = {},
                                          VoiceProfileViewModel* voiceProfile = nullptr) {
    PrivacyScreen::Services services;
    services.voiceProfile = voiceProfile;
    services.usageStats = usageStats.get();
    services.dictationIsIdle = [this] { return idle; };
    // Further parts of a reset beside the store's own, each with a name for the banners and a
    // function that reports back.
    services.moreToErase = std::move(parts);
    services.didEraseEverything = [this] { ++posts; };
    pellumar::testing::setInert(services.openModels);
    return std::make_unique<PrivacyScreen>(*history, std::move(services));
  }

  // Returns what the reset had answered by the time the call came back; empty means it is still
  // open. The callback writes to a local variable, so a reset left open here must not be finished
  // later.
  static std::optional<bool> run(PrivacyScreen& page) {
    std::optional<bool> answer;
    page.eraseEverything(PrivacyScreen::Finish([&](bool done) { answer = done; }));
    return answer;
  }

  InMemorySettingsStore defaults;
  FakeHistoryVault store;
  std::unique_ptr<HistoryViewModel> history;
  std::unique_ptr<UsageStatsRetention> usageStats;
  bool idle = true;
  int posts = 0;
  bool storedUsage = false;
  QList<bool> writes;
};

// The refusal has to come before anything is deleted, hence the check that deleteAll was never
// called. The second half repeats the reset in idle and shows that the refusal does not stick.
TEST_F(PrivacyScreenTest, ADictationInAnyPhaseButIdleRefusesTheResetAndPostsNothing) {
  auto page = makePage();
  idle = false;
  EXPECT_FALSE(page->canErase());
  EXPECT_EQ(run(*page), false);
  EXPECT_EQ(store.count(QStringLiteral("deleteAll")), 0);
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(page->banners(), QStringList{QStringLiteral("Finish or cancel any dictation before resetting your data.")});

  idle = true;
  EXPECT_TRUE(page->canErase());
  EXPECT_EQ(run(*page), true);
  EXPECT_EQ(store.count(QStringLiteral("deleteAll")), 1);
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(page->banners().isEmpty()) << "a reset that went through clears the refusal";
}

// "Deleted" waits for every part of the reset, not only the store's.
TEST_F(PrivacyScreenTest, TheResetIsDoneOnlyWhenEveryPartIsAndAFailedPartIsNamed) {
  // Keeps the part's answer so that the test decides when the part ends and how: empty for
  // success, a text for failure.
  std::function<void(std::optional<QString>)> listAnswer;
  auto page = makePage({{QStringLiteral("Transcribe list"), [&](auto answer) { listAnswer = std::move(answer); }}});

  // The store's share has gone through, or the part would not have been started, yet the reset has
  // not answered.
  const auto answer = run(*page);
  EXPECT_EQ(answer, std::nullopt) << "still clearing the Transcribe list";
  ASSERT_TRUE(listAnswer);
  EXPECT_EQ(posts, 0);
  EXPECT_FALSE(page->canErase()) << "one reset at a time";
  std::optional<bool> done;
  page->eraseEverything(PrivacyScreen::Finish([&](bool succeeded) { done = succeeded; }));
  // A second reset during an open one is answered with false at once, not queued.
  EXPECT_EQ(done, false);

  std::optional<bool> finished;
  // The first page's reset is abandoned unanswered, since the variable behind its callback is
  // gone. Emptying listAnswer also makes the next ASSERT prove that the new page started the part
  // itself.
  listAnswer = {};
  page = makePage({{QStringLiteral("Transcribe list"), [&](auto answer) { listAnswer = std::move(answer); }}});
  page->eraseEverything(PrivacyScreen::Finish([&](bool succeeded) { finished = succeeded; }));
  ASSERT_TRUE(listAnswer);
  listAnswer(QStringLiteral("The list file could not be written."));
  EXPECT_EQ(finished, false);
  EXPECT_EQ(posts, 0);
  ASSERT_EQ(page->banners().size(), 1);
  // The part's name precedes its own reason, so the user can tell what was not cleared.
  EXPECT_TRUE(page->banners().front().endsWith(QStringLiteral("Transcribe list: The list file could not be written.")))
      << qPrintable(page->banners().front());

  finished.reset();
  listAnswer = {};
  // The same page can try again after a failed part; the success that follows is the first one
  // posted.
  page->eraseEverything(PrivacyScreen::Finish([&](bool succeeded) { finished = succeeded; }));
  ASSERT_TRUE(listAnswer);
  listAnswer(std::nullopt);
  EXPECT_EQ(finished, true);
  EXPECT_EQ(posts, 1);
}

// The store comes first: if it refuses, the further parts are not run, so the Transcribe list is
// not cleared while the history remains.
TEST_F(PrivacyScreenTest, AResetTheStoreRefusesIsNotDoneAndPostsNothing) {
  store.failing.emplace(QStringLiteral("deleteAll"), HistoryFailure::applicationGone());
  bool partRan = false;
  auto page = makePage({{QStringLiteral("Transcribe list"), [&](auto answer) {
                           partRan = true;
                           answer(std::nullopt);
                         }}});
  EXPECT_EQ(run(*page), false);
  EXPECT_FALSE(partRan);
  EXPECT_EQ(posts, 0);
  // A failed reset frees the page for another try.
  EXPECT_TRUE(page->canErase());
}

// A request only opens the question. The switch goes on showing the stored choice until the
// confirmation has written the new one. Turning the choice off removes stats, so only that
// direction is marked destructive.
TEST_F(PrivacyScreenTest, TheUsageStatsSwitchAsksFirstAndChangesNothingUntilConfirmed) {
  auto page = makePage();
  page->requestUsageStats(true);
  EXPECT_TRUE(page->usageStatsAlertOpen());
  EXPECT_EQ(page->usageStatsAlertTitle(), QStringLiteral("Keep usage stats longer?"));
  EXPECT_EQ(page->usageStatsAlertConfirm(), QStringLiteral("Keep them on this computer"));
  EXPECT_FALSE(page->usageStatsAlertIsDestructive());
  EXPECT_FALSE(page->usageStatsEnabled()) << "the switch shows the stored choice";
  page->cancelUsageStats();
  EXPECT_FALSE(page->usageStatsAlertOpen());
  // Nothing may be written on cancel, not even the old value again.
  EXPECT_TRUE(writes.isEmpty());

  page->requestUsageStats(true);
  page->confirmUsageStats();
  EXPECT_FALSE(page->usageStatsAlertOpen());
  EXPECT_EQ(writes, QList<bool>{true});
  EXPECT_TRUE(page->usageStatsEnabled());

  page->requestUsageStats(false);
  EXPECT_EQ(page->usageStatsAlertTitle(), QStringLiteral("Stop keeping usage stats?"));
  EXPECT_EQ(page->usageStatsAlertMessage(), QStringLiteral("The stats kept from deleted dictations are removed now."));
  EXPECT_EQ(page->usageStatsAlertConfirm(), QStringLiteral("Turn off and remove them"));
  EXPECT_TRUE(page->usageStatsAlertIsDestructive());
  page->confirmUsageStats();
  // The whole list is compared, so a choice written twice would fail as well.
  EXPECT_EQ(writes, (QList<bool>{true, false}));
  EXPECT_FALSE(page->usageStatsEnabled());
}

// The switch has to be set while history is still on, because with history off the page ignores
// it. What is checked is that the old value survives both switching history off and the ignored
// change.
TEST_F(PrivacyScreenTest, WithHistoryOffTheFailedRecordingSwitchKeepsItsValueAndIgnoresChanges) {
  history->setRetainsFailedAudio(true);
  FakeHistoryVault::settle();
  history->setHistoryEnabled(false);
  FakeHistoryVault::settle();
  auto page = makePage();
  EXPECT_FALSE(page->historyEnabled());
  EXPECT_TRUE(page->retainsFailedAudio());
  page->setRetainsFailedAudio(false);
  // Gives a change that should have been ignored the chance to arrive before the value is read.
  FakeHistoryVault::settle();
  EXPECT_TRUE(page->retainsFailedAudio());
}

// A store that does not open: the page says so and what its Reset does; the held Reset starts
// the store afresh and the notice goes.
TEST_F(PrivacyScreenTest, AStoreThatDoesNotOpenIsToldAndTheResetStartsItAfresh) {
  const HistoryFailure damaged{QStringLiteral("file is not a database")};
  // Opening the vault fails for as long as this entry is there; the reset below takes it out.
  store.failing.emplace(QStringLiteral("vault"), damaged);
  // The voice profile reads the same damaged file, and fails for the same reason.
  testing::TemporaryHistoryAccess damagedFile;
  {
    QFile file(damagedFile.dir.filePath(QStringLiteral("Data/Pellumar.sqlite")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 bytes that are no SQLite header, so opening the file as a database fails.
    file.write(QByteArray(8192, 'x'));
  }
  const QString damagedPath = damagedFile.dir.filePath(QStringLiteral("Data/Pellumar.sqlite"));
  int resets = 0;
  auto services = testing::historyModelServices(defaults, store.provider());
  services.isDictationActive = [this] { return !idle; };
  services.resetUnopenableStore = [&](HistoryAnswer<Done> answer) {
    ++resets;
    store.failing.erase(QStringLiteral("vault"));
    QFile::remove(damagedPath);
    answer(Done{});
  };
  // Services are handed over at construction, so the model from SetUp is replaced as a whole.
  history = std::make_unique<HistoryViewModel>(std::move(services));
  pellumar::testing::setInert(history->onHistoryChanged);
  VoiceProfileViewModel::Services profileServices;
  profileServices.defaults = std::make_shared<InMemorySettingsStore>();
  profileServices.history = &damagedFile;
  VoiceProfileViewModel profile(std::move(profileServices));
  // Proves the premise: without this error the later checks on the banners would show nothing
  // about the voice profile.
  ASSERT_TRUE(profile.errorMessage().has_value()) << "the damaged file opened";
  // The usage figures' choice is kept in that same store.
  UsageStatsRetention::Services usage;
  usage.read = [&](UsageStatsRetention::Answer answer) {
    // Looks up the failure on each read, so the figures recover once the reset has lifted it.
    if (store.failing.count(QStringLiteral("vault"))) return answer(false, damaged.description);
    answer(storedUsage, std::nullopt);
  };
  pellumar::testing::setInert(usage.write);
  usageStats = std::make_unique<UsageStatsRetention>(std::move(usage));
  auto page = makePage({}, &profile);
  history->refresh();
  usageStats->refresh();
  FakeHistoryVault::settle();
  ASSERT_EQ(usageStats->retentionError(), damaged.description);
  EXPECT_TRUE(history->storeDoesNotOpen());
  // One notice in the user's words: the database's own reason, from either model, is not it.
  ASSERT_EQ(page->banners().size(), 1) << page->banners().join(u'|').toStdString();
  EXPECT_TRUE(page->banners().front().contains(QStringLiteral("can't be opened"))) << page->banners().front().toStdString();
  EXPECT_EQ(page->replacementsSubtitle(), QStringLiteral("Text replacement count is unavailable."));
  EXPECT_FALSE(page->canDeleteReplacements());
  EXPECT_EQ(page->dictationsSubtitle(), QStringLiteral("Saved dictation count is unavailable."));
  EXPECT_EQ(resets, 0) << "nothing is deleted until the Reset";
  // A store that does not open must not block the reset, which is the way out of it.
  EXPECT_TRUE(page->canErase());

  EXPECT_EQ(run(*page), true);
  // Until they have read the fresh store, the voice profile's and the usage figures' errors are
  // the replaced store's: none of them is told.
  EXPECT_TRUE(page->banners().isEmpty()) << page->banners().join(u'|').toStdString();
  // Lets the reads that follow the reset come in; the checks after it concern the fresh store.
  FakeHistoryVault::settle();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(history->storeDoesNotOpen());
  EXPECT_TRUE(page->banners().isEmpty()) << page->banners().join(u'|').toStdString();
  EXPECT_EQ(page->replacementsSubtitle(), QStringLiteral("0 saved: words Pellumar swaps for the ones you want."))
      << "the voice profile reads the fresh store again";
  // The reset took the path for a store that does not open, so the ordinary deletion was never
  // asked for.
  EXPECT_EQ(store.count(QStringLiteral("deleteAll")), 0);
}

// The usage figures' error of before a Reset is not told again after it, while the fresh store's
// answer is on its way; the error that answer brings is.
TEST_F(PrivacyScreenTest, AfterAResetOnlyTheFreshStoresErrorsAreTold) {
  // Read when an answer is given, not when it is asked for. Two different texts show which store's
  // error is on the page.
  std::optional<QString> usageFailure = QStringLiteral("The old store's usage figures could not be read.");
  // Reads are held here unanswered, which opens the gap between the reset and the fresh store's
  // answer.
  std::vector<UsageStatsRetention::Answer> pending;
  UsageStatsRetention::Services usage;
  usage.read = [&](UsageStatsRetention::Answer answer) { pending.push_back(std::move(answer)); };
  pellumar::testing::setInert(usage.write);
  usageStats = std::make_unique<UsageStatsRetention>(std::move(usage));
  const auto answerReads = [&] {
    // The list is emptied before the answers run, so a read started by one of them is kept for
    // later and does not alter the list being walked.
    for (auto& answer : std::exchange(pending, {})) answer(false, usageFailure);
  };
  auto page = makePage();
  usageStats->refresh();
  answerReads();
  // The old error has to be visible first, or its absence after the reset would prove nothing.
  ASSERT_EQ(page->banners(), QStringList{*usageFailure});

  std::optional<bool> erased;
  page->eraseEverything(PrivacyScreen::Finish([&](bool done) { erased = done; }));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return erased.has_value(); }, 30'000));
  ASSERT_TRUE(*erased);
  EXPECT_TRUE(page->banners().isEmpty()) << page->banners().join(u'|').toStdString();
  // A new entry means that the reset made the page read the figures again, as answerReads() had
  // emptied the list.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !pending.empty(); }, 30'000)) << "the figures are not read again";
  EXPECT_TRUE(page->banners().isEmpty()) << "told before the fresh store answered";
  usageFailure = QStringLiteral("The fresh store's usage figures could not be read.");
  answerReads();
  // Exactly the new text: the old error has not come back beside it.
  EXPECT_EQ(page->banners(), QStringList{*usageFailure});
}

// A Reset of a store that does not open and that itself fails says why, beside the notice: only
// the store's reason for not opening is left to the log.
TEST_F(PrivacyScreenTest, AResetOfAStoreThatDoesNotOpenThatFailsSaysWhy) {
  store.failing.emplace(QStringLiteral("vault"), HistoryFailure{QStringLiteral("file is not a database")});
  const QString refusal = QStringLiteral("The history store can't be reset now. Try again in a moment.");
  auto services = testing::historyModelServices(defaults, store.provider());
  services.isDictationActive = [this] { return !idle; };
  // Answers with a failure and mends nothing, so the store still does not open afterwards.
  services.resetUnopenableStore = [&](HistoryAnswer<Done> answer) { answer(unexpected(HistoryFailure{refusal})); };
  history = std::make_unique<HistoryViewModel>(std::move(services));
  pellumar::testing::setInert(history->onHistoryChanged);
  auto page = makePage();
  history->refresh();
  FakeHistoryVault::settle();
  ASSERT_TRUE(history->storeDoesNotOpen());
  // The notice alone, before any reset was tried.
  ASSERT_EQ(page->banners().size(), 1) << page->banners().join(u'|').toStdString();

  EXPECT_EQ(run(*page), false);
  FakeHistoryVault::settle();
  EXPECT_TRUE(history->storeDoesNotOpen());
  // The notice stays, as the store still does not open, and the reason for the failed reset
  // follows it. The count of two also rules out a third banner with the database's own reason.
  ASSERT_EQ(page->banners().size(), 2) << page->banners().join(u'|').toStdString();
  EXPECT_TRUE(page->banners().front().contains(QStringLiteral("can't be opened")));
  EXPECT_EQ(page->banners().back(), refusal);
  EXPECT_EQ(posts, 0);
}

}  // namespace
}  // namespace pellumar::app
