/*
 * Exercises the history tab on top of a real model and a temporary store, with fakes for the
 * clipboard, the settings, the desktop entries and the reset timer. A test stores dictations,
 * calls model.reload(), and then reads what the tab makes of the model's records. The store
 * answers within the call here, so results can be checked right after reload(). Cards come newest
 * first, which is why indexes run against the order of storing. The history switch and the current
 * time are read through lambdas from fixture fields.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"
#include "traypanel/support/PanelDictations.h"
#include "traypanel/support/PanelServices.h"

namespace pellumar::app {
namespace {

// The one desktop entry the tests know, by its window class.
std::shared_ptr<platform::FakeDesktopApplications> terminalOnly() {
  // The key is the window class recorded with a dictation; the value holds the name and the icon
  // name that a card shows for it.
  return std::make_shared<platform::FakeDesktopApplications>(QMap<QString, platform::DesktopApplication>{
      {QStringLiteral("gnome-terminal-server"), {QStringLiteral("Terminal"), QStringLiteral("org.gnome.Terminal")}}});
}

class TrayPanelHistoryTabTest : public ::testing::Test {
 protected:
  TrayPanelHistoryTabTest() {
    // The default locale belongs to the whole process. The expected texts are English, so it is
    // set for the test, and the destructor hands it back to the system's.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The vault has to be open before stored() dereferences store.vault.
    store.resolveVault([](auto opened) { ASSERT_TRUE(opened); });
  }
  ~TrayPanelHistoryTabTest() override { QLocale::setDefault(QLocale::system()); }

  template <typename... Args>
  QUuid stored(Args&&... args) {
    // If storing fails, the test is marked as failed but goes on with a null id.
    auto id = testing::storePanelDictation(*store.vault, std::forward<Args>(args)...);
    EXPECT_TRUE(id);
    return id.value_or(QUuid());
  }
  // An index past the end yields an empty map, so a missing card shows up as a failed comparison
  // and not as a crash.
  QVariantMap card(int index) const { return tab.cards().value(index).toMap(); }

  // Taken once per test, so that ages such as 60 seconds ago stay exact however long the test
  // runs.
  QDateTime now = QDateTime::currentDateTime();
  bool historyOn = true;
  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  testing::TemporaryHistoryAccess store;
  // Declared before `tab`, which is built on this model and has to be destroyed first.
  TrayPanelModel model{testing::panelModelServices(store, [this] { return historyOn; }, [this] { return now; }), nullptr};
  pellumar::testing::FakePasteboard pasteboard;
  // `tab` owns the timer; the pointer stays here so that tests can run the confirmation out.
  platform::FakeOneShotTimer* reset = new platform::FakeOneShotTimer;
  TrayPanelHistoryTab tab{model, testing::historyTabServices(standard, &pasteboard, terminalOnly(), [this] { return now; },
                                                           std::unique_ptr<OneShotTimer>(reset))};
};

TEST_F(TrayPanelHistoryTabTest, TheListIsReplacedByTheMessageThatFits) {
  // The switch is read on reload, so each change of it is followed by one.
  historyOn = false;
  model.reload();
  EXPECT_EQ(tab.listState(), QStringLiteral("off"));
  EXPECT_EQ(tab.emptyTitle(), QStringLiteral("History is off"));
  EXPECT_EQ(tab.emptyMessage(), QStringLiteral("Turn on Keep a history of what I dictate in Settings."));
  EXPECT_FALSE(tab.clearEnabled());

  historyOn = true;
  model.reload();
  EXPECT_EQ(tab.emptyTitle(), QStringLiteral("No dictations yet"));
  EXPECT_EQ(tab.emptyMessage(), QStringLiteral("What you dictate shows up here."));

  stored(QStringLiteral("Ship the draft on Friday"), now.addSecs(-120), QStringLiteral("Mail"));
  model.reload();
  EXPECT_EQ(tab.listState(), QStringLiteral("list"));
  // A search filters records already loaded, so no reload is needed. The entry still exists, which
  // is what separates "nomatch" from the empty history above.
  model.setSearchText(QStringLiteral("zebra"));
  EXPECT_EQ(tab.listState(), QStringLiteral("nomatch"));
  EXPECT_EQ(tab.emptyTitle(), QStringLiteral("Nothing matches"));
  EXPECT_EQ(tab.emptyMessage(), QStringLiteral("Try a different word."));
  EXPECT_TRUE(tab.cards().isEmpty());
  model.setSearchText(QString());
  EXPECT_EQ(tab.cards().size(), 1) << "clearing the search brings the list back";
}

TEST_F(TrayPanelHistoryTabTest, ACardShowsTheEntrysNameTheBadgesAndTheRate) {
  // The oldest is stored first and therefore ends up as card 2, the copied one as card 1 and the
  // nameless one as card 0.
  stored(QStringLiteral("from a terminal"), now.addSecs(-300), QStringLiteral("gnome-terminal-server"));
  stored(QStringLiteral("copied one"), now.addSecs(-200), QStringLiteral("Xpad"), storage::DictationStatus::copiedOnly);
  stored(QStringLiteral("nowhere"), now.addSecs(-100), std::nullopt);
  model.reload();
  ASSERT_EQ(tab.cards().size(), 3);

  EXPECT_EQ(card(0)[QStringLiteral("appName")], QStringLiteral("Unknown application"));
  EXPECT_EQ(card(0)[QStringLiteral("appInitial")], QStringLiteral("U"));
  EXPECT_EQ(card(1)[QStringLiteral("appName")], QStringLiteral("Xpad")) << "no entry: the recorded name";
  EXPECT_EQ(card(1)[QStringLiteral("badgeTitle")], QStringLiteral("Copied"));
  EXPECT_EQ(card(2)[QStringLiteral("appName")], QStringLiteral("Terminal")) << "the desktop entry's name";
  EXPECT_EQ(card(2)[QStringLiteral("appIconName")], QStringLiteral("org.gnome.Terminal"));
  EXPECT_EQ(card(2)[QStringLiteral("badgeTitle")], QStringLiteral("Inserted"));
  EXPECT_EQ(card(2)[QStringLiteral("badgeTone")], QStringLiteral("accent"));
  EXPECT_EQ(card(2)[QStringLiteral("words")], QStringLiteral("3 Words"));
  // Three words in half a minute: 3 / 0.5 = 6.
  EXPECT_EQ(card(2)[QStringLiteral("speed")], QStringLiteral("6 WPM")) << "three words in thirty seconds";
}

TEST_F(TrayPanelHistoryTabTest, OutcomeBadgesByStatus) {
  using S = storage::DictationStatus;
  EXPECT_EQ(TrayPanelHistoryTab::outcomeBadge(S::failed), std::pair(QStringLiteral("Failed"), QStringLiteral("danger")));
  EXPECT_EQ(TrayPanelHistoryTab::outcomeBadge(S::copiedOnly)->first, QStringLiteral("Copied"));
  EXPECT_EQ(TrayPanelHistoryTab::outcomeBadge(S::inserted)->first, QStringLiteral("Inserted"));
  // Statuses of a dictation still under way have no outcome yet, so the optional is empty and the
  // card has no badge to show.
  for (S none : {S::recording, S::transcribing, S::ready}) EXPECT_FALSE(TrayPanelHistoryTab::outcomeBadge(none));
}

TEST_F(TrayPanelHistoryTabTest, OneClickArmsForThreeSecondsAndDeletesNothing) {
  stored(QStringLiteral("keep me"), now.addSecs(-60), QStringLiteral("Mail"));
  model.reload();
  tab.clickClearAll();
  EXPECT_TRUE(tab.confirmingClear());
  // 2.9 and 0.1 seconds add up to the three-second limit, so this pair checks both sides of it.
  reset->advance(2.9);
  EXPECT_TRUE(tab.confirmingClear());
  reset->advance(0.1);
  EXPECT_FALSE(tab.confirmingClear()) << "the button reads Clear all again";
  // Reading the store again shows that the entry survived there and not just in the list in
  // memory.
  model.reload();
  EXPECT_EQ(model.records().size(), 1u);
}

TEST_F(TrayPanelHistoryTabTest, TwoClicksDeleteEverySavedDictationButNotTheOnesKeptForARetry) {
  stored(QStringLiteral("one"), now.addSecs(-60), QStringLiteral("Mail"));
  stored(QStringLiteral("two"), now.addSecs(-50), QStringLiteral("Mail"));
  const QUuid retry = stored(QString(), now.addSecs(-40), QStringLiteral("Mail"), storage::DictationStatus::failed);
  model.reload();
  tab.clickClearAll();
  // One second is inside the three-second window, so the next click confirms instead of arming
  // anew.
  reset->advance(1);
  tab.clickClearAll();
  EXPECT_FALSE(tab.confirmingClear());
  EXPECT_TRUE(model.records().empty());
  EXPECT_EQ(tab.emptyTitle(), QStringLiteral("No dictations yet"));
  // The failed dictation is still stored, but it is not among the listed records, so there is
  // nothing left for the button to clear.
  EXPECT_FALSE(tab.clearEnabled());
  // The vault is asked directly because the model's list leaves this entry out.
  auto left = store.vault->recent(100);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ(left->front().id, retry);
}

TEST_F(TrayPanelHistoryTabTest, ExpandingOneCardLeavesTheOthersAndAFreshTabStartsCollapsed) {
  stored(QStringLiteral("first"), now.addSecs(-60));
  stored(QStringLiteral("second"), now.addSecs(-30));
  model.reload();
  // Expansion goes by the dictation's id, not by its place in the list.
  tab.toggleExpanded(card(1)[QStringLiteral("id")].toString());
  EXPECT_FALSE(card(0)[QStringLiteral("expanded")].toBool());
  EXPECT_TRUE(card(1)[QStringLiteral("expanded")].toBool());
  // Resetting the view state collapses the cards without touching the records, so card 1 is still
  // the same dictation.
  tab.resetViewState();
  EXPECT_FALSE(card(1)[QStringLiteral("expanded")].toBool());
}

TEST_F(TrayPanelHistoryTabTest, CopyTextPutsTheWholeTranscriptOnTheClipboard) {
  stored(QStringLiteral("the whole text, not two lines of it"), now.addSecs(-60));
  model.reload();
  tab.copyText(card(0)[QStringLiteral("id")].toString());
  EXPECT_EQ(pasteboard.text(), QStringLiteral("the whole text, not two lines of it"));
}

TEST_F(TrayPanelHistoryTabTest, TheChartStyleComesFromTheInsightsSetting) {
  EXPECT_EQ(tab.chartStyle(), QStringLiteral("bars"));
  standard->setString(TrayPanelHistoryTab::chartStyleKey, QStringLiteral("line"));
  // The reset makes the tab take up the changed setting; a value it does not know, like "pie"
  // below, falls back to bars just as a missing one does.
  tab.resetViewState();
  EXPECT_EQ(tab.chartStyle(), QStringLiteral("line"));
  standard->setString(TrayPanelHistoryTab::chartStyleKey, QStringLiteral("pie"));
  tab.resetViewState();
  EXPECT_EQ(tab.chartStyle(), QStringLiteral("bars"));
}

TEST_F(TrayPanelHistoryTabTest, TheWeekReadsInShortFormAndSpeaksTheExactCount) {
  // Trimming removes the last space and leaves exactly 1260 words, enough for the short form to
  // round and so differ from the spoken count.
  stored(QStringLiteral("word ").repeated(1260).trimmed(), now.addSecs(-60));
  model.reload();
  EXPECT_EQ(tab.weeklyWordsTitle(), QStringLiteral("1.3 K Words This Week"));
  EXPECT_EQ(tab.weeklyWordsSpoken(), QStringLiteral("1260 Words This Week"));
  const QVariantList days = tab.chartDays();
  ASSERT_EQ(days.size(), 14);
  // Levels are relative to the busiest day: today has 1260 of at most 1260 words, which gives 1,
  // and a day without words gives 0.
  EXPECT_DOUBLE_EQ(days.last().toMap()[QStringLiteral("level")].toDouble(), 1.0) << "today is the busiest day";
  EXPECT_DOUBLE_EQ(days.first().toMap()[QStringLiteral("level")].toDouble(), 0.0);
}

}  // namespace
}  // namespace pellumar::app
