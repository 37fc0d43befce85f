/*
 * Checks the list of microphone tiles: which glyph a device name gets, which detail line wins when
 * several could apply, and which tile counts as selected. Devices come from one builder whose
 * defaults describe a connected, idle, non-default microphone, so a test spells out the flags it
 * depends on. Rows are maps read by string key, with the system default in front and the devices
 * after it in the order given.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "screens/dictationpage/MicrophoneTiles.h"

namespace pellumar::app {
namespace {

MicrophoneDevice microphoneDevice(const QString& id, const QString& name, bool connected = true, bool isDefault = false,
                                  bool busy = false) {
  MicrophoneDevice d;
  d.id = id;
  d.name = name;
  d.isConnected = connected;
  d.isDefault = isDefault;
  d.isInUseByAnotherApplication = busy;
  return d;
}

TEST(MicrophoneTiles, HeadphonesInAnyLetterCaseShowTheHeadphonesGlyph) {
  EXPECT_EQ(MicrophoneTiles::deviceIcon(QStringLiteral("Jo's AirPods Pro")), QStringLiteral("headphones"));
  EXPECT_EQ(MicrophoneTiles::deviceIcon(QStringLiteral("USB HEADPHONES")), QStringLiteral("headphones"));
  // A name that merely starts like the keyword keeps the microphone glyph: "Headset" is not
  // "headphones".
  EXPECT_EQ(MicrophoneTiles::deviceIcon(QStringLiteral("Headset Microphone")), QStringLiteral("mic"));
}

TEST(MicrophoneTiles, TheDetailIsTheFirstRuleThatHolds) {
  struct Case {
    bool connected, isDefault, busy;
    const char* detail;
  };
  // Each case leaves the lower-ranked flags set where it can, so the order itself is tested:
  // disconnected beats busy, and busy beats default. With the second case's busy flag cleared, the
  // default rule gets its turn.
  for (const Case c : {Case{false, true, true, "Disconnected"}, Case{true, true, true, "Also used by another app"},
                       Case{true, true, false, "Default input"}, Case{true, false, false, "Connected"}}) {
    EXPECT_EQ(MicrophoneTiles::detail(microphoneDevice("id", "Mic", c.connected, c.isDefault, c.busy)), QLatin1String(c.detail));
  }
}

TEST(MicrophoneTiles, TheChosenDeviceIsTheOneSelectedTileAndItsButtonsSaySo) {
  const std::vector<MicrophoneDevice> devices{microphoneDevice("usb", "USB Mic"), microphoneDevice("gone", "Old Mic", false)};
  // The choice is matched by the device's id, "usb", and not by its shown name, "USB Mic".
  const auto rows = MicrophoneTiles::rows(devices, QStringLiteral("usb"));
  // One system default tile plus two devices. Stopping here on another count keeps the indexing
  // below within the list.
  ASSERT_EQ(rows.size(), 3);
  const auto systemDefault = rows[0].toMap();
  const auto usb = rows[1].toMap();
  const auto gone = rows[2].toMap();
  EXPECT_EQ(systemDefault.value("name"), QStringLiteral("System default"));
  EXPECT_EQ(systemDefault.value("detail"), QStringLiteral("Uses a physical mic when the default is virtual"));
  EXPECT_FALSE(systemDefault.value("selected").toBool());
  EXPECT_TRUE(usb.value("selected").toBool());
  EXPECT_EQ(usb.value("useTitle"), QStringLiteral("In use"));
  EXPECT_EQ(usb.value("useAccessibleName"), QStringLiteral("USB Mic, in use"));
  EXPECT_EQ(usb.value("glyphHint"), QString());
  EXPECT_EQ(gone.value("useAccessibleName"), QStringLiteral("Use Old Mic"));
  EXPECT_EQ(gone.value("glyphHint"), QStringLiteral("Uses this microphone"));
  EXPECT_FALSE(gone.value("enabled").toBool());
  EXPECT_EQ(gone.value("detail"), QStringLiteral("Disconnected"));
}

TEST(MicrophoneTiles, FollowingTheDefaultSelectsTheFirstTileAndAMissingChoiceSelectsNone) {
  const std::vector<MicrophoneDevice> devices{microphoneDevice("usb", "USB Mic")};
  auto rows = MicrophoneTiles::rows(devices, std::nullopt);
  EXPECT_TRUE(rows[0].toMap().value("selected").toBool());
  EXPECT_FALSE(rows[1].toMap().value("selected").toBool());
  // An id that no device carries does not fall back to the system default tile, so the user's
  // stored choice is not shown as something else.
  rows = MicrophoneTiles::rows(devices, QStringLiteral("unplugged-long-ago"));
  for (const auto& row : rows) EXPECT_FALSE(row.toMap().value("selected").toBool());
}

}  // namespace
}  // namespace pellumar::app
