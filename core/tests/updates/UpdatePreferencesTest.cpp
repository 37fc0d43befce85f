// The update choices as the settings store keeps them.
#include <gtest/gtest.h>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

// Reading falls back to stable for anything but the text "beta": no value, another case or a
// boolean. A damaged setting therefore cannot move a user to beta builds.
TEST(UpdatePreferencesTest, OnlyTheExactTextBetaChoosesTheBetaChannel) {
  struct Case {
    std::optional<QVariant> stored;
    UpdateChannel channel;
  };
  for (const Case& row : std::vector<Case>{{std::nullopt, UpdateChannel::stable},
                                           {QVariant(QStringLiteral("beta")), UpdateChannel::beta},
                                           {QVariant(QStringLiteral("Beta")), UpdateChannel::stable},
                                           {QVariant(QStringLiteral("stable")), UpdateChannel::stable},
                                           {QVariant(true), UpdateChannel::stable}}) {
    InMemorySettingsStore store;
    // The first row stores nothing, which tests an absent key rather than an empty value.
    if (row.stored) store.setObject(UpdatePreferences::channelKey, *row.stored);
    const UpdateChannel channel = UpdatePreferences::channel(store);
    EXPECT_EQ(channel, row.channel) << (row.stored ? row.stored->toString() : QStringLiteral("absent")).toStdString();
    // Stable is expressed as an empty set of allowed channels, not as a set with "stable" in it.
    EXPECT_EQ(UpdateChannels::allowedUpdateChannels(channel).isEmpty(), channel == UpdateChannel::stable);
  }
  InMemorySettingsStore store;
  UpdatePreferences::setChannel(UpdateChannel::beta, store);
  EXPECT_EQ(store.stringValue(UpdatePreferences::channelKey), QStringLiteral("beta"));
  EXPECT_EQ(UpdateChannels::allowedUpdateChannels(UpdateChannel::beta), QSet<QString>{QStringLiteral("beta")});
}

TEST(UpdatePreferencesTest, AutomaticChecksAreOnUntilSwitchedOffAndALastCheckNeedsAPositiveTime) {
  InMemorySettingsStore store;
  // Nothing is stored yet, so true is the default.
  EXPECT_TRUE(UpdatePreferences::isAutomaticEnabled(store));
  UpdatePreferences::setAutomaticEnabled(false, store);
  EXPECT_EQ(store.boolValue(UpdatePreferences::automaticKey), false);
  EXPECT_FALSE(UpdatePreferences::isAutomaticEnabled(store));

  EXPECT_EQ(UpdatePreferences::lastCheck(store), std::nullopt);
  store.setDouble(UpdatePreferences::lastCheckKey, 0);
  // A stored 0 reads as no check at all rather than as the start of 1970.
  EXPECT_EQ(UpdatePreferences::lastCheck(store), std::nullopt);
  store.setDouble(UpdatePreferences::lastCheckKey, 1'700'000'000.5);
  // The store holds seconds with a fraction: 1700000000.5 s is 1700000000500 ms, so the half
  // second must survive.
  EXPECT_EQ(UpdatePreferences::lastCheck(store)->toMSecsSinceEpoch(), 1'700'000'000'500);
}

TEST(UpdatePreferencesTest, ChannelsKeepTheirRawValuesAndTexts) {
  for (UpdateChannel channel : UpdateChannels::all)
    EXPECT_EQ(UpdateChannels::fromString(UpdateChannels::toString(channel)), channel);
  // "Beta" is the display name, not the stored text, and the lookup is case sensitive.
  EXPECT_EQ(UpdateChannels::fromString(QStringLiteral("Beta")), std::nullopt);
  EXPECT_EQ(UpdateChannels::displayName(UpdateChannel::beta), QStringLiteral("Beta"));
  EXPECT_EQ(UpdateChannels::detail(UpdateChannel::stable), QStringLiteral("Released builds only."));
}

}  // namespace
}  // namespace pellumar
