#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "OnboardingScreenRig.h"
#include "screens/onboarding/OnboardingFlowPreferences.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app::testing {
namespace {

QString textOf(QQuickItem* item) { return item ? item->property("text").toString() : QString(); }

TEST(OnboardingScreenWindow, TheSettingsWindowShowsTheFlowWhilePresentedAndThePagesAfter) {
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
  ASSERT_NE(rig.find("stepCounter"), nullptr);
  EXPECT_EQ(textOf(rig.find("stepCounter")), QStringLiteral("Step 1 of 8 · Welcome"));
  EXPECT_FALSE(rig.find("backButton")->isVisible()) << "no Back on the welcome";
  EXPECT_EQ(textOf(rig.find("continueButton")), QStringLiteral("Continue"));

  rig.controller->setOnboardingPresented(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.find("stepCounter") == nullptr; }, 10'000))
      << "the flow's screen is gone with the flow";
}

TEST(OnboardingScreenWindow, TheOrbitDrawsNoFramesWhileHiddenOrStill) {
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
  QQuickItem* orbit = rig.find("orbit");
  ASSERT_NE(orbit, nullptr);
  // Frames come as fast as the machine draws them: a busy one takes longer over the first few.
  EXPECT_TRUE(QTest::qWaitFor([&] { return orbit->property("framesPainted").toInt() > 2; }, 10'000))
      << "the orbit moves while shown";

  // Once the window has shown a frame asked for after the change, the frame the orbit had asked
  // for before it is painted: what comes after is the orbit's own doing.
  const auto frameShownAfterThis = [window] {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->requestUpdate();
    return swapped.wait(10'000);
  };
  // While it moves, the orbit asks for its next picture as each frame of the window is shown: so
  // it would be painted in the frame after any shown frame. Two more frames shown, and a still
  // count, say that it stopped.
  const auto twoFramesShown = [&] { return frameShownAfterThis() && frameShownAfterThis(); };

  orbit->setProperty("onScreen", false);
  ASSERT_TRUE(frameShownAfterThis());
  const int paused = orbit->property("framesPainted").toInt();
  ASSERT_TRUE(twoFramesShown());
  EXPECT_EQ(orbit->property("framesPainted").toInt(), paused) << "no frames while the window is hidden";

  orbit->setProperty("onScreen", true);
  displayAccessibility().setReduceMotion(true);
  ASSERT_TRUE(frameShownAfterThis());
  const int still = orbit->property("framesPainted").toInt();
  ASSERT_TRUE(twoFramesShown());
  EXPECT_EQ(orbit->property("framesPainted").toInt(), still) << "no frames with the desktop's animations off";
  displayAccessibility().setReduceMotion(false);
}

TEST(OnboardingScreenWindow, ContinueFollowsTheAccessibilityStatusOnThePermissionsStep) {
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
  rig.screen->continueForward();
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("accessibilityTile") != nullptr; }, 10'000))
      << "the permissions step never showed";
  QQuickItem* next = rig.find("continueButton");
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isEnabled());
  EXPECT_TRUE(rig.settings->isWatchingPermissions());

  rig.permissions->trusted = false;
  // The watch looks again on its own, with nothing else prompting it; a busy machine may make its
  // tick late.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !next->isEnabled(); }, 30'000));
  EXPECT_EQ(rig.find("accessibilityTile")->property("status").toString(), QStringLiteral("notRequested"));
  rig.permissions->trusted = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return next->isEnabled(); }, 30'000));
}

// An item by name in the visual tree (a Repeater's tiles are not QObject children of the window).
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

QRectF sceneRect(const QQuickItem* item) { return QRectF(item->mapToScene(QPointF(0, 0)), item->size()); }

QString describe(const QRectF& r) {
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// "More shortcuts" opens its row under the first one: each tile of the row is as wide as the one
// above it, starts where it starts, and lies below it and below the disclosure, at the window's
// height and at a short one.
TEST(OnboardingScreenWindow, MoreShortcutsOpensItsRowUnderTheFirstOne) {
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
  window->resize(935, 720);
  rig.screen->continueForward();
  rig.screen->continueForward();
  ASSERT_EQ(rig.screen->step(), OnboardingStep::shortcut);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.find("moreShortcuts") != nullptr; }, 10'000));
  QMetaObject::invokeMethod(rig.find("moreShortcuts"), "clicked");

  const auto tile = [&](const char* title) {
    return findItem(window->contentItem(), QStringLiteral("shortcutTile-") + QString::fromUtf8(title));
  };
  for (const int height : {720, 520}) {
    window->resize(935, height);
    QString layout;
    const auto laidOut = [&] {
      QQuickItem* handsFree = tile("Hands-free");
      QQuickItem* hold = tile("Hold to dictate");
      QQuickItem* paste = tile("Paste latest dictation");
      QQuickItem* edit = tile("Edit selection");
      QQuickItem* more = rig.find("moreShortcuts");
      if (!handsFree || !hold || !paste || !edit || !more || !paste->isVisible() || !edit->isVisible()) {
        layout = QStringLiteral("a tile is missing or hidden");
        return false;
      }
      const QRectF above[] = {sceneRect(handsFree), sceneRect(hold)};
      const QRectF below[] = {sceneRect(paste), sceneRect(edit)};
      const QRectF disclosure = sceneRect(more);
      layout = QStringLiteral("first row %1 %2, disclosure %3, second row %4 %5")
                   .arg(describe(above[0]), describe(above[1]), describe(disclosure), describe(below[0]), describe(below[1]));
      for (int i = 0; i < 2; ++i) {
        if (below[i].isEmpty() || qAbs(below[i].left() - above[i].left()) > 0.5 ||
            qAbs(below[i].width() - above[i].width()) > 0.5)
          return false;
        if (below[i].top() < disclosure.bottom() || disclosure.top() < above[i].bottom()) return false;
        for (const QRectF& other : above) {
          if (below[i].intersects(other)) return false;
        }
      }
      return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(laidOut, 10'000)) << "at a height of " << height << ": " << qPrintable(layout);
  }
}

TEST(OnboardingScreenWindow, TheTestBoxShowsTheDictationTakesEditsAndKeepsReturnAsANewLine) {
  OnboardingWindowRig rig;
  rig.standard->setInteger(OnboardingFlowPreferences::stepKey, 8);
  rig.selected = rig.screen->flow().chosenEngineID();
  rig.installed = {*rig.selected};
  QQuickWindow* window = rig.show();
  ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
  ASSERT_EQ(rig.screen->step(), OnboardingStep::test);
  EXPECT_TRUE(rig.onboarding.isTestVisible());

  const QUuid session = rig.onboarding.beginTest();
  ASSERT_TRUE(rig.onboarding.receive(QStringLiteral("Hello there."), session));
  QQuickItem* box = rig.find("testText");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return textOf(box) == QStringLiteral("Hello there."); }, 10'000))
      << "the dictation lands in the box: " << qPrintable(textOf(box));

  box->forceActiveFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasActiveFocus(); }, 10'000));
  QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(window, Qt::Key_Return);
  for (const char letter : {'B', 'y', 'e'}) QTest::keyClick(window, letter);
  // The keys are delivered as they are sent; the box tells the flow of its text when it changes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.onboarding.testText() == QStringLiteral("Hello there.\nBye"); }, 10'000));
  EXPECT_TRUE(rig.onboarding.isPresented()) << "Return in the box does not finish the flow";
  EXPECT_EQ(rig.onboarding.testText(), QStringLiteral("Hello there.\nBye")) << "the user's edits are the test's text";
}

}  // namespace
}  // namespace pellumar::app::testing

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
