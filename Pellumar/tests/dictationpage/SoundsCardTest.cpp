/*
 * Runs the sounds card with a real preview player, an in-memory settings store and a fake output
 * that records the files it was asked to play. The card and the player share the store, so a test
 * can seed a setting, act on the card, then check both what was stored and what was heard.
 * Previews arrive through timers, which is why the tests wait for a cue they expect, and run the
 * queued work before claiming that nothing played.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "screens/dictationpage/SoundsCard.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeSoundPlayer.h"

namespace pellumar::app {
namespace {

using pellumar::testing::runWorkQueuedBefore;
using pellumar::testing::waitUntil;

class SoundsCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every set's cue files, empty: the fake output only records what it was asked to play.
    for (DictationSoundSet set : DictationSoundSets::allCases) {
      for (DictationSoundCue cue : DictationSoundCues::allCases) {
        // The folder is the set and the file name is the cue, for example "wood/start.wav" under
        // the temporary directory. played() takes the same two parts back out of the path, so the
        // two must change together.
        const QString path = sounds.path() + u'/' + toString(set) + u'/' + toString(cue) + QStringLiteral(".wav");
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A fatal failure here leaves SetUp before the player exists, and GoogleTest then skips
        // the test body.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      }
    }
    player = std::make_unique<DictationSoundPlayer>(store, output, QStringList{sounds.path()});
  }

  // The card is built on first use, after SetUp, so that a test can put values in the store before
  // the card reads them. Once it exists, a test that changes the store directly calls reload().
  SoundsCard& card() {
    if (!card_) card_ = std::make_unique<SoundsCard>(store, player.get());
    return *card_;
  }

  // The files played so far, as "<set>/<cue>".
  QStringList played() const {
    QStringList names;
    for (const auto& p : output->played()) {
      const QFileInfo file(p.file);
      names << file.dir().dirName() + u'/' + file.completeBaseName();
    }
    return names;
  }

  QTemporaryDir sounds;
  std::shared_ptr<InMemorySettingsStore> store = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<platform::FakeSoundPlayer> output = std::make_shared<platform::FakeSoundPlayer>();
  std::unique_ptr<DictationSoundPlayer> player;
  // Declared after the player, so it is destroyed first: the card holds a plain pointer to the
  // player.
  std::unique_ptr<SoundsCard> card_;
};

TEST_F(SoundsCardTest, WithNothingStoredTheCardShowsTheDefaultsAndWritesNothing) {
  EXPECT_TRUE(card().enabled());
  EXPECT_DOUBLE_EQ(card().volume(), 0.5);
  EXPECT_EQ(card().soundSetName(), QStringLiteral("vorn"));
  // Showing defaults must not store them, or an untouched setting could no longer be told from a
  // chosen one.
  EXPECT_TRUE(store->allKeys().isEmpty());
  ASSERT_EQ(card().sets().size(), 6);
  EXPECT_EQ(card().sets()[0].toMap().value("accessibleName"),
            QStringLiteral("Pellumar Signature, A small meditation bowl, struck softly"));
}

TEST_F(SoundsCardTest, StoredValuesOutsideTheirRangeShowClampedAndStayUntilTheSliderIsUsed) {
  // Both values are seeded before the first card() call. The volume 1.7 shows as 1.0, and the
  // unknown set name shows as the default set, while the store still holds 1.7.
  store->setDouble(DictationSoundPreferences::volumeKey, 1.7);
  store->setString(DictationSoundPreferences::setKey, QStringLiteral("kazoo"));
  EXPECT_DOUBLE_EQ(card().volume(), 1.0);
  EXPECT_EQ(card().soundSetName(), QStringLiteral("vorn"));
  EXPECT_EQ(store->doubleValue(DictationSoundPreferences::volumeKey), 1.7);
  store->setDouble(DictationSoundPreferences::volumeKey, -0.3);
  // The card was already built with the earlier value, so it has to read the store again; -0.3
  // then shows as 0.0.
  card().reload();
  EXPECT_DOUBLE_EQ(card().volume(), 0.0);
}

TEST_F(SoundsCardTest, ASetIsStoredAndPreviewedAndAnotherChoiceCancelsTheRestOfThePreview) {
  card().chooseSet(QStringLiteral("wood"));
  EXPECT_EQ(store->stringValue(DictationSoundPreferences::setKey), QStringLiteral("wood"));
  ASSERT_TRUE(waitUntil([&] { return played().size() >= 1; }, 30'000));
  EXPECT_EQ(played().first(), QStringLiteral("wood/start"));
  // Chosen as soon as the first cue of "wood" has been heard, while that preview still has its
  // stop and done cues to come.
  card().chooseSet(QStringLiteral("click"));
  // The cancelled preview's cues were due before the same cues of the one that replaced it, on
  // the same thread: by the new one's last cue, any of them that still ran would have played.
  ASSERT_TRUE(waitUntil([&] { return played().contains(QStringLiteral("click/done")); }, 30'000));
  // The whole list is compared, so a late "wood/stop" or "wood/done" would fail here: one cue from
  // the cancelled preview, then all three of its replacement.
  EXPECT_EQ(played(), (QStringList{QStringLiteral("wood/start"), QStringLiteral("click/start"),
                                   QStringLiteral("click/stop"), QStringLiteral("click/done")}));
  // The chosen set again: stored again, previewed again.
  output->clear();
  // The recording was emptied just before, so the first cue seen now can only come from this
  // repeated choice.
  card().chooseSet(QStringLiteral("click"));
  ASSERT_TRUE(waitUntil([&] { return played().size() >= 1; }, 30'000));
  EXPECT_EQ(played().first(), QStringLiteral("click/start"));
}

TEST_F(SoundsCardTest, SwitchingOffIsSilentAndSwitchingOnPlaysTheChosenSet) {
  store->setString(DictationSoundPreferences::setKey, QStringLiteral("soft"));
  card().setEnabled(false);
  EXPECT_EQ(store->boolValue(DictationSoundPreferences::enabledKey), false);
  // A preview's first cue would come on a timer without delay, which has run by now.
  ASSERT_TRUE(runWorkQueuedBefore());
  EXPECT_TRUE(played().isEmpty());
  card().setEnabled(true);
  EXPECT_EQ(store->boolValue(DictationSoundPreferences::enabledKey), true);
  ASSERT_TRUE(waitUntil([&] { return played().size() >= 1; }, 30'000));
  EXPECT_EQ(played().first(), QStringLiteral("soft/start"));
}

TEST_F(SoundsCardTest, DraggingPlaysNothingAndLettingGoPlaysOneStartCueAtTheNewLevel) {
  // Opens an edit, during which volume changes stay out of the store. The levels 0.2 and 0.8 are
  // both set before the edit closes, and 0.8 alone is written and played.
  card().volumeEditingChanged(true);
  card().setVolume(0.2);
  card().setVolume(0.8);
  ASSERT_TRUE(runWorkQueuedBefore());
  EXPECT_TRUE(played().isEmpty());
  EXPECT_EQ(store->doubleValue(DictationSoundPreferences::volumeKey), 0.5) << "stored as editing began";
  card().volumeEditingChanged(false);
  EXPECT_EQ(store->doubleValue(DictationSoundPreferences::volumeKey), 0.8);
  ASSERT_TRUE(waitUntil([&] { return !output->played().empty(); }, 30'000));
  // The first cue has arrived; running the remaining queued work gives a second one the chance to
  // show up before the count is checked.
  ASSERT_TRUE(runWorkQueuedBefore());
  ASSERT_EQ(output->played().size(), 1u);
  EXPECT_EQ(played().first(), QStringLiteral("vorn/start"));
  EXPECT_FLOAT_EQ(output->played().front().volume, 0.8f);
}

}  // namespace
}  // namespace pellumar::app
