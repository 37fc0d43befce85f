/*
 * Tests the card that lists the dictation links, with an in-memory store, a fake pasteboard and a
 * clock moved by hand in place of the real services. The fixture shares all three with the card,
 * so a test acts through the card and then looks at what it stored, copied or scheduled. The
 * "Copied" mark depends on time: a copy schedules its own reset, which runs only when the test
 * advances the clock past it.
 */
#include <gtest/gtest.h>

#include <QVariantMap>
#include <map>

#include "screens/keyboardpage/DictationLinksCard.h"
#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::app {
namespace {

// A clock moved by hand: scheduled work runs when its moment is passed.
struct HandClock {
  int now = 0;
  std::multimap<int, std::function<void()>> due;
  // The delay counts from the clock's current moment: 1600 asked for at 900 falls due at 2500.
  // Entries due at the same moment run in the order they were added.
  void schedule(int delayMs, std::function<void()> work) { due.emplace(now + delayMs, std::move(work)); }
  // Takes an absolute moment, not a step. The clock jumps there before any work runs, so work
  // scheduled from inside other work counts from the new moment.
  void advanceTo(int ms) {
    now = ms;
    while (!due.empty() && due.begin()->first <= now) {
      auto work = std::move(due.begin()->second);
      // The entry leaves the map before its work runs, so work that schedules more can change the
      // map freely and nothing runs twice.
      due.erase(due.begin());
      work();
    }
  }
};

class DictationLinksCardTest : public ::testing::Test {
 protected:
  std::unique_ptr<DictationLinksCard> make() {
    DictationLinksCard::Services services;
    services.standardStore = store;
    services.pasteboard = pasteboard;
    services.schedule = [this](int delay, std::function<void()> work) { clock.schedule(delay, std::move(work)); };
    return std::make_unique<DictationLinksCard>(std::move(services));
  }
  // An action with no row gives an empty string, which equals neither "Copy" nor "Copied", so a
  // missing link fails the comparison.
  QString copyTitle(const DictationLinksCard& card, const QString& action) {
    for (const auto& row : card.links()) {
      if (row.toMap().value("action") == action) return row.toMap().value("copyTitle").toString();
    }
    return {};
  }

  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<pellumar::testing::FakePasteboard> pasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  HandClock clock;
};

TEST_F(DictationLinksCardTest, LinksStartOffAndTheFiveListedLinksCanStillBeCopied) {
  auto card = make();
  EXPECT_FALSE(card->linksEnabled());
  QStringList links, titles;
  for (const auto& row : card->links()) {
    links << row.toMap().value("link").toString();
    titles << row.toMap().value("title").toString();
  }
  EXPECT_EQ(links, (QStringList{"pellumar://toggle", "pellumar://start", "pellumar://stop", "pellumar://cancel",
                                "pellumar://edit-selection"}))
      << "hands-free is understood but not listed";
  EXPECT_EQ(titles.first(), QStringLiteral("Start or finish, one button"));
  card->copy(QStringLiteral("start"));
  EXPECT_EQ(pasteboard->text(), std::optional<QString>(QStringLiteral("pellumar://start")));
  EXPECT_EQ(copyTitle(*card, "start"), QStringLiteral("Copied"));
  EXPECT_EQ(store->allKeys(), QStringList()) << "copying writes no setting";
}

// The list is dimmed while links are off; the note under it says why, and goes once they are on.
TEST_F(DictationLinksCardTest, WhileLinksAreOffANoteSaysWhyTheListIsDimmed) {
  auto card = make();
  int changes = 0;
  QObject::connect(card.get(), &DictationLinksCard::linksEnabledChanged, [&changes] { ++changes; });
  EXPECT_EQ(card->offNote(),
            QStringLiteral("These links do nothing until Start Pellumar from other apps is on. You can copy them now."));
  card->setLinksEnabled(true);
  EXPECT_EQ(card->offNote(), QString());
  // Counted before the switch goes off again, so it covers the change to on alone.
  EXPECT_EQ(changes, 1) << "the note is announced with the switch";
  card->setLinksEnabled(false);
  EXPECT_FALSE(card->offNote().isEmpty());
}

TEST_F(DictationLinksCardTest, TheSwitchIsStoredForTheHandlerAndReadAgainWhenThePageReturns) {
  auto card = make();
  card->setLinksEnabled(true);
  EXPECT_TRUE(DictationURLPreferences::isEnabled(*store));
  // Written straight to the store, behind the card's back, as another part of the program could
  // do.
  DictationURLPreferences::setEnabled(false, *store);
  EXPECT_TRUE(card->linksEnabled()) << "read only when the card is made";
  card->reload();
  EXPECT_FALSE(card->linksEnabled());
}

TEST_F(DictationLinksCardTest, CopiedMovesToTheLatestLinkAndEndsAtItsFirstCopysMoment) {
  auto card = make();
  card->copy(QStringLiteral("start"));
  clock.advanceTo(900);
  card->copy(QStringLiteral("stop"));
  EXPECT_EQ(copyTitle(*card, "start"), QStringLiteral("Copy")) << "the first goes back at once";
  EXPECT_EQ(copyTitle(*card, "stop"), QStringLiteral("Copied"));
  // The reset of "start", due at 1600, runs here and must see that the mark has moved on to
  // "stop".
  clock.advanceTo(1600);
  EXPECT_EQ(card->copiedLinkName(), QStringLiteral("stop")) << "the first copy's reset leaves the second alone";
  clock.advanceTo(2499);
  EXPECT_EQ(card->copiedLinkName(), QStringLiteral("stop"));
  // "stop" was copied at 900, so its mark lasts 1600 and ends exactly here, not one millisecond
  // earlier.
  clock.advanceTo(2500);
  EXPECT_EQ(card->copiedLinkName(), QString());

  // The same link twice: the second copy does not lengthen the first's moment.
  card->copy(QStringLiteral("cancel"));
  // The first "cancel" was copied at 2500 and ends at 4100. Counted from the second copy at 3500,
  // the mark would have lasted until 5100.
  clock.advanceTo(3500);
  card->copy(QStringLiteral("cancel"));
  clock.advanceTo(4100);
  EXPECT_EQ(card->copiedLinkName(), QString());
}

TEST_F(DictationLinksCardTest, AResetOutlivingTheCardChangesNothing) {
  auto card = make();
  card->copy(QStringLiteral("toggle"));
  card.reset();
  // The reset is still queued in the fixture's clock and runs after the card is destroyed. Getting
  // past this call is the whole check: the work must not touch the freed card.
  clock.advanceTo(2000);
  SUCCEED();
}

}  // namespace
}  // namespace pellumar::app
