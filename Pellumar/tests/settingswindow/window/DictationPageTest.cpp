// The Dictation page in the settings window as the application shows it: its cards in order, the
// previews' voice only while the page can be seen, and a tile's button choosing the microphone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "DictationPageRig.h"
#include "SettingsPageItems.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/settings/BarAnimationCard.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app {
namespace {

class DictationPageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }
  ~DictationPageTest() override {
    rig.reset();
    QCoreApplication::processEvents();
  }

  void openDictation() {
    rig->controller->show(false);
    ASSERT_TRUE(rig->controller->window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig->controller->window()));
    rig->controller->root().select(QStringLiteral("Dictation"));
    // Built a little each frame, the page shows once it is complete.
    ASSERT_TRUE(testing::waitForSection(rig->controller->window(), QStringLiteral("Dictation")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig->item(QStringLiteral("soundsCard")) != nullptr; }, 30'000));
  }

  std::unique_ptr<testing::DictationPageRig> rig = std::make_unique<testing::DictationPageRig>();
};

TEST_F(DictationPageTest, TheFourCardsStandInOrder) {
  openDictation();
  double previous = -1;
  for (const char* name : {"dictationBarCard", "barAnimationCard", "audioScreen", "soundsCard"}) {
    QQuickItem* card = rig->item(QLatin1String(name));
    ASSERT_TRUE(card) << name;
    const double y = card->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(y, previous) << name;
    previous = y;
  }
}

TEST_F(DictationPageTest, ThePreviewsSpeakOnlyWhileThePageCanBeSeen) {
  openDictation();
  auto& card = rig->page().barAnimation();
  ASSERT_TRUE(QTest::qWaitFor([&] { return card.framesSpoken() >= 3; }, 30'000));
  EXPECT_TRUE(card.running());

  rig->controller->window()->hide();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card.running(); }, 30'000));
  const int hiddenAt = card.framesSpoken();
  // A card shown now has two frames from its timer (its first comes at once). The cards' frame
  // timers are precise and of one interval on this thread: had the hidden card's still run, it
  // would have had a frame by the witness's first.
  OverlayNotifications unheard;
  BarAnimationCard witness(std::make_shared<InMemorySettingsStore>(), unheard);
  witness.setOnScreen(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return witness.framesSpoken() >= 3; }, 30'000));
  EXPECT_EQ(card.framesSpoken(), hiddenAt) << "a hidden window gets no frames";

  rig->controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return card.running(); }, 30'000));
  rig->controller->root().select(QStringLiteral("Keyboard"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !card.running(); }, 30'000)) << "another page is shown";
}

TEST_F(DictationPageTest, ATilesUseButtonChoosesItsMicrophoneAndAStyleRowItsDrawing) {
  openDictation();
  QQuickItem* tile = rig->item(QStringLiteral("microphoneTile-airpods"));
  ASSERT_TRUE(tile);
  QQuickItem* use = testing::findNamedItem(tile, QStringLiteral("microphoneUse"));
  ASSERT_TRUE(use);
  QMetaObject::invokeMethod(use, "clicked");
  EXPECT_EQ(rig->settings.defaults->stringValue(MicrophonePreferences::preferenceKey), QStringLiteral("airpods"));
  EXPECT_EQ(rig->model().selectedMicrophoneUID(), QStringLiteral("airpods"));

  QQuickItem* pulse = rig->item(QStringLiteral("dotStyle-pulse"));
  ASSERT_TRUE(pulse);
  QMetaObject::invokeMethod(pulse, "clicked");
  EXPECT_EQ(rig->settings.defaults->stringValue(OverlayPreferences::dotStyleKey), QStringLiteral("pulse"));
}

TEST_F(DictationPageTest, TheBarSwitchAppliesAtOnceAndFollowsAChangeMadeElsewhere) {
  std::vector<bool> applied;
  rig.reset();
  rig = std::make_unique<testing::DictationPageRig>([&](bool shows) { applied.push_back(shows); });
  openDictation();
  QQuickItem* toggle = rig->item(QStringLiteral("showsAtAllTimes"));
  ASSERT_TRUE(toggle);
  EXPECT_FALSE(toggle->property("checked").toBool());
  QTest::mouseClick(rig->controller->window(), Qt::LeftButton, {},
                    toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !applied.empty(); }, 30'000));
  EXPECT_EQ(applied, std::vector<bool>{true});
  EXPECT_TRUE(rig->model().showsPellumarAtAllTimes());
  // The tray's switch, say: the page shows it at once.
  rig->model().showsPellumarAtAllTimesCommitted(false);
  EXPECT_FALSE(toggle->property("checked").toBool());
}

// Closing the window ends a running microphone check, as leaving the page does: the microphone is
// free again and a dictation is no longer refused.
TEST_F(DictationPageTest, ClosingTheWindowCancelsARunningMicrophoneCheck) {
  rig.reset();
  rig = std::make_unique<testing::DictationPageRig>(std::function<void(bool)>{}, std::chrono::milliseconds(60'000));
  openDictation();
  rig->model().checkMicrophone();
  ASSERT_TRUE(rig->model().isCheckingMicrophone());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rig->settings.capture.runningDevice().isEmpty(); }, 30'000));
  rig->controller->window()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rig->model().isCheckingMicrophone(); }, 30'000));
  EXPECT_EQ(rig->model().microphoneCheckMessage(), QStringLiteral("Microphone check canceled."));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig->settings.capture.runningDevice().isEmpty(); }, 30'000))
      << "the microphone still records";
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
