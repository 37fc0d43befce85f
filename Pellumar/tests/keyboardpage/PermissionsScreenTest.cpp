/*
 * Checks the tile sizes of PermissionsScreen and what activating or refreshing does, using the
 * rig's scripted permissions to record which settings panels get opened.
 */
#include <gtest/gtest.h>

#include "screens/permissionspage/PermissionsScreen.h"
#include "settings/SettingsModelRig.h"

namespace pellumar::app {
namespace {

// The side is (width - 24) / 3 held between 210 and 300: 654 gives exactly 210, 655 just over it,
// and 1000 would give 325.3 but stops at 300. Zero and negative widths get the lower limit.
TEST(PermissionsScreen, TheTilesGrowWithTheRowBetweenTheirLimits) {
  const struct {
    double width, side, glyph;
  } table[] = {
      {800, (800 - 24) / 3.0, 80}, {600, 210, 63}, {654, 210, 63}, {655, 210.33333333333334, 63},
      {1000, 300, 80},             {0, 210, 63},   {-40, 210, 63},
  };
  for (const auto& row : table) {
    const auto size = PermissionsScreen::tileSize(row.width);
    EXPECT_DOUBLE_EQ(size.side, row.side) << row.width;
    EXPECT_EQ(size.glyphSize, row.glyph) << row.width;
  }
}

TEST(PermissionsScreen, AnAllowedTileIsInertAndRefreshingNeverAsksOrOpens) {
  settingstest::Rig rig;
  rig.permissions->trusted = true;
  auto& settings = rig.make();
  PermissionsScreen page(settings);
  page.refresh();
  page.activate(QStringLiteral("microphone"));
  page.activate(QStringLiteral("accessibility"));
  EXPECT_TRUE(rig.permissions->opened.empty());
  // The request flag must still be unset here, since the status below depends on it.
  EXPECT_FALSE(rig.defaults->boolValue(SettingsViewModel::accessibilityRequestedKey).has_value());

  // Access taken away: the desktop has no prompt, so the tile opens where it is turned on, and
  // from then on reads as turned off.
  rig.permissions->trusted = false;
  // Without access and without an earlier request the status is notRequested; activating the tile
  // turns it to denied although trusted stays false throughout.
  page.refresh();
  EXPECT_EQ(settings.accessibilityStatus(), PermissionStatus::notRequested);
  EXPECT_TRUE(rig.permissions->opened.empty()) << "refreshing opens nothing";
  page.activate(QStringLiteral("accessibility"));
  EXPECT_EQ(settings.accessibilityStatus(), PermissionStatus::denied);
  EXPECT_EQ(rig.permissions->opened, std::vector<SystemPermissions::Panel>{SystemPermissions::Panel::accessibility});
}

}  // namespace
}  // namespace pellumar::app
