#include <gtest/gtest.h>

#include <cmath>

#include "screens/overlay/view/NotchIsland.h"

namespace pellumar::app {
namespace {

TEST(NotchIsland, GrowsFromTheHousingToTheOpenPlate) {
  struct Case {
    const char* name;
    double grow;
    double field;
    bool showsField;
    double width, height, body, fillet, radius;
  };
  // A 185 × 32 housing, open height 72, content width 300.
  const Case cases[] = {
      {"closed", 0, 1, true, 197, 32, 185, 6, 8},
      {"open, plate at 30 pt", 1, 0, true, 217, 72, 185, 16, 18},
      {"open, whole plate", 1, 1, true, 332, 72, 300, 16, 18},
      {"halfway", 0.5, 0.5, true, 207, 52, 185, 11, 13},
      {"spring overshoot", 1.08, 1, true, 341.2, 75.2, 309.2, 16, 18},
      {"open without a plate, whatever the field", 1, 0, false, 332, 72, 300, 16, 18},
      {"below closed counts as closed", -0.3, 1, true, 197, 32, 185, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = NotchIsland::geometry({c.grow, c.field, 300, QSizeF(185, 32), 72, c.showsField});
    EXPECT_NEAR(g.width, c.width, 1e-9);
    EXPECT_NEAR(g.height, c.height, 1e-9);
    EXPECT_NEAR(g.bodyWidth, c.body, 1e-9);
    EXPECT_NEAR(g.fillet, c.fillet, 1e-9);
    EXPECT_NEAR(g.radius, c.radius, 1e-9);
  }
  const auto open = NotchIsland::geometry({1, 1, 300, QSizeF(185, 32), 72, true});
  EXPECT_DOUBLE_EQ(open.plateWidth, 286);
  EXPECT_DOUBLE_EQ(open.revealWidth, 286);
  EXPECT_DOUBLE_EQ(open.plateTop, 39);
}

TEST(NotchIsland, ANarrowContentNeverMakesTheOpenBodyNarrowerThanTheHousing) {
  const auto g = NotchIsland::geometry({1, 1, 120, QSizeF(185, 32), 72, false});
  EXPECT_DOUBLE_EQ(g.bodyWidth, 185);
}

// Each ear is a quarter circle centred on the outer edge one ear radius down: the island holds
// what lies outside that circle and nothing inside it.
TEST(NotchIslandShape, EarsAreConcaveAndCutToTheRectangle) {
  for (const double e : {6.0, 16.0}) {
    SCOPED_TRACE(e);
    const QPainterPath path = NotchIsland::outline(QRectF(0, 0, 332, 72), 18, e);
    const double diagonal = std::sqrt(0.5);
    for (const QPointF centre : {QPointF(332, e), QPointF(0, e)}) {
      const double inward = centre.x() == 0 ? 1 : -1;
      const auto at = [&](double distance) {
        return QPointF(centre.x() + inward * distance * diagonal, centre.y() - distance * diagonal);
      };
      EXPECT_TRUE(path.contains(at(1.15 * e)));
      EXPECT_FALSE(path.contains(at(0.85 * e)));
    }
    EXPECT_TRUE(path.contains(QPointF(166, 0.2)));
    // Below the ears the sides stand one ear radius in from the edges.
    EXPECT_TRUE(path.contains(QPointF(e + 0.5, 40)));
    EXPECT_FALSE(path.contains(QPointF(e - 0.5, 40)));
    // The bottom corners are rounded with radius 18.
    EXPECT_FALSE(path.contains(QPointF(e + 1, 71.5)));
    EXPECT_TRUE(path.contains(QPointF(e + 18, 71.5)));
  }
  // A fillet beyond a quarter of the width or half the height is cut to that (6 here), and the
  // bottom radius to the height left under the ears (6 again).
  const QPainterPath tight = NotchIsland::outline(QRectF(0, 0, 40, 12), 30, 50);
  EXPECT_TRUE(tight.contains(QPointF(20, 6)));
  EXPECT_TRUE(tight.contains(QPointF(5, 1)));
  EXPECT_FALSE(tight.contains(QPointF(1, 5)));
  EXPECT_FALSE(tight.contains(QPointF(6.5, 11.5)));
  EXPECT_TRUE(tight.contains(QPointF(12, 11.5)));
}

TEST(NotchIslandShape, AFlatRectangleIsTheBareRectangle) {
  const QPainterPath path = NotchIsland::outline(QRectF(0, 0, 100, 0), 18, 16);
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 0));
}

}  // namespace
}  // namespace pellumar::app
