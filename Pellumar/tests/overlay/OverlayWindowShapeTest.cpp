#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegion>
#include <cctype>
#include <cmath>
#include <limits>

#include "screens/overlay/shape/OverlayOutline.h"
#include "screens/overlay/panel/OverlayWindowShape.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/overlay/FakeOverlayDesktop.h"

namespace pellumar::app {
namespace {

using Shape = OverlayOutline::Shape;

QRegion regionOf(const std::vector<QRect>& rects) {
  QRegion region;
  for (const QRect& rect : rects) region += rect;
  return region;
}

// One surface at rest, as its QML reports it, and what its cut must hold at a pixel ratio.
struct OutlineCase {
  const char* name;
  OverlayOutline outline;
  double ratio;
  // Device pixels: the outline's bounds with the edge pixel around them.
  QRect bounds;
  // Inside the drawn shape near its corners (kept) and the corner tips a rounded corner leaves out.
  std::vector<QPoint> kept;
  std::vector<QPoint> cut;
};

class OverlayOutlineCut : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OverlayOutlineCut, HoldsWhatIsDrawnAndLeavesTheRoundedCornersOut) {
  const OutlineCase& c = GetParam();
  const QRegion region = regionOf(c.outline.devicePixels(c.ratio));
  EXPECT_EQ(region.boundingRect(), c.bounds) << c.name;
  for (const QPoint& point : c.kept) EXPECT_TRUE(region.contains(point)) << c.name << " keeps " << point.x() << "," << point.y();
  for (const QPoint& point : c.cut) EXPECT_FALSE(region.contains(point)) << c.name << " cuts " << point.x() << "," << point.y();
  // Every pixel the outline covers is inside (nothing drawn is cut).
  const QRectF device(c.outline.rect.x() * c.ratio, c.outline.rect.y() * c.ratio, c.outline.rect.width() * c.ratio,
                      c.outline.rect.height() * c.ratio);
  const QPainterPath path = c.outline.path();
  for (int y = int(device.top()); y < int(device.bottom()); y += 3) {
    for (int x = int(device.left()); x < int(device.right()); x += 3) {
      if (path.contains(QPointF((x + 0.5) / c.ratio, (y + 0.5) / c.ratio))) {
        ASSERT_TRUE(region.contains(QPoint(x, y))) << c.name << " drops " << x << "," << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachSurface, OverlayOutlineCut,
    ::testing::Values(
        // The flat tab hangs from the top edge: its top corners are square, its bottom ones round.
        OutlineCase{"tab listening 1x", {Shape::tab, QRectF(60, 0, 300, 40), 18, 0}, 1, QRect(59, -1, 302, 42),
                    {{60, 0}, {359, 0}, {210, 39}, {60, 20}}, {{60, 39}, {359, 39}, {62, 37}}},
        OutlineCase{"tab listening 2x", {Shape::tab, QRectF(60, 0, 300, 40), 18, 0}, 2, QRect(119, -1, 602, 82),
                    {{120, 0}, {719, 0}, {420, 79}}, {{120, 79}, {719, 79}, {124, 75}}},
        OutlineCase{"tab grown for an error 1x", {Shape::tab, QRectF(10, 0, 400, 40), 18, 0}, 1, QRect(9, -1, 402, 42),
                    {{10, 0}, {409, 0}}, {{10, 39}, {409, 39}}},
        // The floating capsule rounds every corner (a radius past half its height is its height's half).
        OutlineCase{"floating capsule 1x", {Shape::capsule, QRectF(22, 22, 180, 42), 40, 0}, 1, QRect(21, 21, 182, 44),
                    {{112, 22}, {22, 43}, {112, 63}}, {{22, 22}, {201, 22}, {22, 63}, {201, 63}}},
        OutlineCase{"floating capsule 2x", {Shape::capsule, QRectF(22, 22, 180, 42), 21, 0}, 2, QRect(43, 43, 362, 86),
                    {{224, 44}, {44, 86}}, {{44, 44}, {403, 44}, {44, 127}, {403, 127}}},
        OutlineCase{"review card 2x", {Shape::capsule, QRectF(22, 22, 360, 200), 18, 0}, 2, QRect(43, 43, 722, 402),
                    {{400, 44}, {44, 240}, {80, 80}}, {{44, 44}, {763, 443}}},
        // The island's top edge is flush with the screen's, its ears and bottom corners round.
        OutlineCase{"island 1x", {Shape::island, QRectF(100, 0, 220, 60), 20, 8}, 1, QRect(99, -1, 222, 62),
                    {{210, 0}, {210, 59}}, {{100, 59}, {319, 59}}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(OverlayOutline, AReportThatIsNoOutlineGivesNone) {
  const auto report = [](QVariantMap values) {
    QVariantMap outline{{"shape", "capsule"}, {"x", 0}, {"y", 0}, {"width", 100}, {"height", 40}, {"radius", 20},
                        {"fillet", 0}};
    for (auto it = values.begin(); it != values.end(); ++it) outline[it.key()] = it.value();
    return outline;
  };
  ASSERT_TRUE(OverlayOutline::fromReport(report({})));
  EXPECT_EQ(OverlayOutline::fromReport(report({}))->rect, QRectF(0, 0, 100, 40));
  EXPECT_FALSE(OverlayOutline::fromReport({}));
  EXPECT_FALSE(OverlayOutline::fromReport(report({{"shape", "square"}})));
  EXPECT_FALSE(OverlayOutline::fromReport(report({{"width", -5}})));
  EXPECT_FALSE(OverlayOutline::fromReport(report({{"height", std::numeric_limits<double>::quiet_NaN()}})));
  EXPECT_FALSE(OverlayOutline::fromReport(report({{"x", std::numeric_limits<double>::infinity()}})));
  EXPECT_FALSE(OverlayOutline::fromReport(report({{"width", 1e9}})));
  // A surface of no size draws nothing: the window is cut to nothing of it.
  EXPECT_TRUE(OverlayOutline::fromReport(report({{"width", 0}}))->devicePixels(2).empty());
}

class FakeWindow final : public OverlayPanelWindow {
 public:
  QRectF frame() const override { return {0, 0, 420, 40}; }
  void setFrame(const QRectF&, bool) override {}
  bool isOrderedIn() const override { return true; }
  void orderFront() override {}
  void orderOut() override {}
  void setIgnoresMouseEvents(bool) override {}
  void setAllowsKey(bool) override {}
  bool allowsKey() const override { return false; }
  void makeKey() override {}
  bool isKey() const override { return false; }
  quintptr nativeId() override { return 77; }
};

struct ShapeRig {
  explicit ShapeRig(bool compositing) {
    desktop.compositing = compositing;
    shape = std::make_unique<OverlayWindowShape>(desktop, [this] { return window.nativeId(); });
  }
  // The shape's queued change has run.
  void settle() { QCoreApplication::processEvents(); }

  pellumar::testing::FakeOverlayDesktop desktop;
  FakeWindow window;
  std::unique_ptr<OverlayWindowShape> shape;
};

const OverlayOutline tab{Shape::tab, QRectF(60, 0, 300, 40), 18, 0};
const OverlayOutline wideTab{Shape::tab, QRectF(10, 0, 400, 40), 18, 0};

TEST(OverlayWindowShape, AComposingDesktopLeavesTheWindowUncut) {
  ShapeRig rig(true);
  rig.shape->setOutline(tab);
  rig.shape->setDevicePixelRatio(2);
  rig.settle();
  EXPECT_TRUE(rig.desktop.shapes.empty());
  EXPECT_FALSE(rig.shape->applied());
}

TEST(OverlayWindowShape, WithoutCompositingTheWindowIsCutToTheOutlineOnceATurn) {
  ShapeRig rig(false);
  rig.shape->setOutline(tab);
  rig.shape->setOutline(wideTab);
  rig.shape->setDevicePixelRatio(2);
  rig.settle();
  ASSERT_EQ(rig.desktop.shapes.size(), 1u);
  EXPECT_EQ(rig.desktop.shapes[0].first, 77u);
  ASSERT_TRUE(rig.desktop.shapes[0].second);
  EXPECT_EQ(*rig.desktop.shapes[0].second, wideTab.devicePixels(2));
  // The capsule shrinks back: the cut follows.
  rig.shape->setOutline(tab);
  rig.settle();
  ASSERT_EQ(rig.desktop.shapes.size(), 2u);
  EXPECT_EQ(*rig.desktop.shapes[1].second, tab.devicePixels(2));
  // The same outline again asks nothing of the window.
  rig.shape->setOutline(tab);
  rig.settle();
  EXPECT_EQ(rig.desktop.shapes.size(), 2u);
}

TEST(OverlayWindowShape, AManagerStartingOrStoppingRemovesOrSetsTheCutAtOnce) {
  ShapeRig rig(false);
  rig.shape->setOutline(tab);
  rig.settle();
  ASSERT_EQ(rig.desktop.shapes.size(), 1u);
  rig.desktop.setCompositing(true);
  // At once: no turn of the loop in between.
  ASSERT_EQ(rig.desktop.shapes.size(), 2u);
  EXPECT_FALSE(rig.desktop.shapes[1].second);
  rig.desktop.setCompositing(false);
  ASSERT_EQ(rig.desktop.shapes.size(), 3u);
  ASSERT_TRUE(rig.desktop.shapes[2].second);
  EXPECT_EQ(*rig.desktop.shapes[2].second, tab.devicePixels(1));
  // A screen of another pixel ratio while nothing composites.
  rig.shape->setDevicePixelRatio(2);
  rig.settle();
  ASSERT_EQ(rig.desktop.shapes.size(), 4u);
  EXPECT_EQ(*rig.desktop.shapes[3].second, tab.devicePixels(2));
}

TEST(OverlayWindowShape, ASurfaceThatDrawsNothingLeavesTheWindowUncut) {
  ShapeRig rig(false);
  rig.settle();
  EXPECT_TRUE(rig.desktop.shapes.empty());
  rig.shape->setOutline(tab);
  rig.settle();
  rig.shape->setOutline(std::nullopt);
  rig.settle();
  ASSERT_EQ(rig.desktop.shapes.size(), 2u);
  EXPECT_FALSE(rig.desktop.shapes[1].second);
}

}  // namespace
}  // namespace pellumar::app
