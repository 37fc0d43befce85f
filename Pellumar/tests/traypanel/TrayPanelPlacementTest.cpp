/*
 * Checks where the tray panel opens, as a table of inputs and expected top-left corners, and which
 * area counts as the tray icon. The numbers follow from a panel 352 wide and 474 high, kept 6 away
 * from the icon and 8 inside the screen's sides: 176 is half the width, and 360 is the width plus
 * the margin of 8.
 */
#include <gtest/gtest.h>

#include "screens/traypanel/TrayPanelPlacement.h"

namespace pellumar::app {
namespace {

// An empty trayIcon stands for a tray that gives no geometry, and the pointer then takes its
// place. An empty available area means that nothing is clamped.
struct PlacementCase {
  const char* name;
  QRect trayIcon;
  QPoint pointer;
  QRect available;
  QPoint expected;
};

class TrayPanelPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TrayPanelPlacementTest, PlacesThePanel) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(TrayPanelPlacement::origin(c.trayIcon, c.pointer, c.available), c.expected) << c.name;
}

const QRect screen(0, 0, 1280, 800);
const QRect panelArea(0, 30, 1280, 770);  // a top bar of 30

// In the first case the icon's centre is 630 + 10 = 640, so x is 464, and its lower edge 26 plus 6
// gives y 32. At the right edge the centre 1260 would give 1084, which is cut to 920. In the area
// 300 wide the bounds cross, 8 on the left and -60 on the right, and -60 is taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayPanelPlacementTest,
    ::testing::Values(
        PlacementCase{"centred 6 under an icon in the middle", QRect(630, 4, 20, 22), {}, panelArea,
                      QPoint(640 - 176, 26 + 6)},
        PlacementCase{"right edge stops 8 inside (maxX - 360)", QRect(1250, 4, 20, 22), {}, panelArea,
                      QPoint(1280 - 360, 32)},
        PlacementCase{"left edge stops 8 inside (minX + 8)", QRect(2, 4, 20, 22), {}, panelArea, QPoint(8, 32)},
        PlacementCase{"a screen narrower than 368: the right bound wins", QRect(100, 4, 20, 22), {},
                      QRect(0, 0, 300, 800), QPoint(300 - 360, 32)},
        PlacementCase{"a tray at the bottom: the panel opens above the icon", QRect(1200, 776, 20, 22), {},
                      QRect(0, 0, 1280, 770), QPoint(1280 - 360, 776 - 474 - 6)},
        PlacementCase{"no tray geometry: at the pointer, below it", QRect(), QPoint(600, 20), panelArea,
                      QPoint(600 - 176, 30)},
        PlacementCase{"no tray geometry near the right: inside the screen", QRect(), QPoint(1275, 10), panelArea,
                      QPoint(1280 - 360, 30)},
        PlacementCase{"no tray geometry, tray at the bottom: above the pointer", QRect(), QPoint(300, 790),
                      QRect(0, 0, 1280, 770), QPoint(300 - 176, 770 - 474)},
        PlacementCase{"no tray geometry, bottom pointer with room: 6 above it", QRect(), QPoint(300, 700), screen,
                      QPoint(300 - 176, 700 - 474 - 6)},
        PlacementCase{"no screen: unclamped", QRect(-100, 4, 20, 22), {}, QRect(), QPoint(-90 - 176, 32)}));

TEST(TrayPanelTrayArea, IsTheIconOrTheIconSizedAreaAroundTheOpeningPointer) {
  // A tray icon with geometry is returned as it is, and the pointer plays no part.
  EXPECT_EQ(TrayPanelPlacement::trayArea(QRect(900, 0, 22, 24), QPoint(910, 10)), QRect(900, 0, 22, 24));
  // Without geometry the area reaches 24 from the pointer: x 976 is inside and 975 is not, y 724
  // is inside and 725 is not.
  const QRect aroundPointer = TrayPanelPlacement::trayArea(QRect(), QPoint(1000, 700));
  EXPECT_EQ(aroundPointer.center(), QPoint(1000, 700));
  EXPECT_TRUE(aroundPointer.contains(QPoint(976, 724)));
  EXPECT_FALSE(aroundPointer.contains(QPoint(975, 700)));
  EXPECT_FALSE(aroundPointer.contains(QPoint(1000, 725)));
}

}  // namespace
}  // namespace pellumar::app
