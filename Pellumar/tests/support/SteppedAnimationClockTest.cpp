#include "support/SteppedAnimationClock.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <memory>

namespace pellumar::app::testing {
namespace {

// A scene in a shown window: a bar whose width runs from 0 to 1000 in a second, a box that slides
// after an item its layout places (a Behavior the layout sets off), and a box an animator fades.
constexpr char scene[] = R"(
import QtQuick
import QtQuick.Layouts
Rectangle {
    width: 400; height: 200
    color: "white"
    property real leadWidth: 10
    property alias bar: bar
    property alias follower: follower
    property alias faded: faded
    property alias lead: lead
    Rectangle {
        id: bar
        height: 10; color: "black"
        NumberAnimation on width { id: growth; running: false; from: 0; to: 1000; duration: 1000 }
        function grow() { growth.start() }
    }
    RowLayout {
        y: 20
        spacing: 0
        Rectangle { id: lead; Layout.preferredWidth: leadWidth; Layout.preferredHeight: 10; color: "red" }
    }
    Rectangle {
        id: follower
        y: 20; width: 10; height: 10; color: "blue"
        x: lead.width
        Behavior on x { NumberAnimation { duration: 200 } }
    }
    property int ticks: 0
    Timer { id: ticker; interval: 500; onTriggered: ticks += 1 }
    function startTicker() { ticker.start() }
    Rectangle {
        id: faded
        y: 40; width: 10; height: 10; color: "green"
        OpacityAnimator on opacity { id: fading; running: false; from: 1; to: 0; duration: 300 }
        function fade() { fading.start() }
    }
}
)";

class SteppedAnimationClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    component = std::make_unique<QQmlComponent>(&engine);
    component->setData(scene, QUrl());
    root.reset(qobject_cast<QQuickItem*>(component->create()));
    ASSERT_TRUE(root) << qPrintable(component->errorString());
    window.resize(400, 200);
    root->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QQuickItem* child(const char* name) const { return root->property(name).value<QQuickItem*>(); }

  SteppedAnimationClock clock;
  QQmlEngine engine;
  std::unique_ptr<QQmlComponent> component;
  QQuickWindow window;
  std::unique_ptr<QQuickItem> root;
};

TEST_F(SteppedAnimationClockTest, AnAnimationMovesByTheTimeLetPass) {
  QQuickItem* bar = child("bar");
  QMetaObject::invokeMethod(bar, "grow");
  // Whole frames and a shorter last one; the animation is linear, so its width is the time.
  for (const int ms : {250, 16, 100, 7}) clock.letPass(ms);
  EXPECT_DOUBLE_EQ(bar->width(), 373.0);
  clock.letPass(1000);
  EXPECT_DOUBLE_EQ(bar->width(), 1000.0);
}

TEST_F(SteppedAnimationClockTest, TheWallClockDoesNotMoveAnAnimation) {
  QQuickItem* bar = child("bar");
  QMetaObject::invokeMethod(bar, "grow");
  clock.letPass(100);
  // Wall time passes, with the event loop running, until a C++ timer (which keeps the wall clock) fires.
  bool fired = false;
  QTimer::singleShot(120, [&fired] { fired = true; });
  ASSERT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 10'000));
  EXPECT_DOUBLE_EQ(bar->width(), 100.0);
}

// Between two animations the clock stands still: the second moves only by the frames let pass,
// however long the wall clock ran in between.
TEST_F(SteppedAnimationClockTest, AnAnimationStartedAfterAWhileTakesNoneOfIt) {
  QQuickItem* bar = child("bar");
  QMetaObject::invokeMethod(bar, "grow");
  clock.letPass(1000 + SteppedAnimationClock::frameMs);
  ASSERT_DOUBLE_EQ(bar->width(), 1000.0);
  bool fired = false;
  QTimer::singleShot(150, [&fired] { fired = true; });
  ASSERT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 10'000));
  QMetaObject::invokeMethod(bar, "grow");
  clock.letPass(SteppedAnimationClock::frameMs);
  EXPECT_DOUBLE_EQ(bar->width(), double(SteppedAnimationClock::frameMs));
}

TEST_F(SteppedAnimationClockTest, AQmlTimerFiresOnThisClock) {
  QMetaObject::invokeMethod(root.get(), "startTicker");
  clock.letPass(490);
  EXPECT_EQ(root->property("ticks").toInt(), 0);
  clock.letPass(10 + SteppedAnimationClock::frameMs);
  EXPECT_EQ(root->property("ticks").toInt(), 1);
}

TEST_F(SteppedAnimationClockTest, AMoveALayoutSetsOffRunsWithinTheTimeLetPass) {
  QQuickItem* follower = child("follower");
  ASSERT_DOUBLE_EQ(follower->x(), 10.0);
  root->setProperty("leadWidth", 110);
  // The layout gives the lead its width when the window polishes: each frame let pass polishes,
  // so the move starts in the first frame and is over in its 200 ms.
  clock.letPass(100);
  EXPECT_GT(follower->x(), 10.0);
  EXPECT_LT(follower->x(), 110.0);
  clock.letPass(100 + SteppedAnimationClock::frameMs);
  EXPECT_DOUBLE_EQ(follower->x(), 110.0);
}

// An animator moves the scene's node, not the item's property, until it ends: the picture shows it.
TEST_F(SteppedAnimationClockTest, AnAnimatorOnTheGuiThreadRunsOnThisClock) {
  QQuickItem* faded = child("faded");
  const qreal scale = window.devicePixelRatio();
  const auto redOfTheBox = [&] { return window.grabWindow().pixelColor(QPoint(int(5 * scale), int(45 * scale))).red(); };
  ASSERT_EQ(redOfTheBox(), 0);
  QMetaObject::invokeMethod(faded, "fade");
  clock.letPass(150);
  // Half faded over white: half of white's red.
  EXPECT_GT(redOfTheBox(), 90);
  EXPECT_LT(redOfTheBox(), 165);
  clock.letPass(150 + 2 * SteppedAnimationClock::frameMs);
  EXPECT_EQ(redOfTheBox(), 255);
}

TEST_F(SteppedAnimationClockTest, LettingNoTimePassHandlesWhatIsPostedAndReturns) {
  bool handled = false;
  QMetaObject::invokeMethod(&window, [&handled] { handled = true; }, Qt::QueuedConnection);
  clock.letPass(0);
  EXPECT_TRUE(handled);
}

}  // namespace
}  // namespace pellumar::app::testing
