// The Shortcuts screen on the Keyboard page of the settings window: its tiles, a capture started
// from a tile and fed by key events at the window, and a refusal shown under the tiles.
#include <QTimer>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QTest>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QQmlIncubationController>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include "InertWindowHooks.h"
#include "SteppedBuilding.h"
#include "pellumar/testing/InertHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutCaptureInput.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

// Drives a real shortcut model and a real settings window together, with lambdas in place of the
// parts that would reach the system. Clicks and key presses go in at the window, travel through
// the QML to the model, and come back out as the model's state, the tiles' properties and the
// recorded capture changes. Items are looked up by object name, so a test opens the page before it
// clicks on a tile. Most checks on the QML wait on the event loop, while checks on the model
// mostly follow at once.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace pellumar::app {
namespace {

// Searches depth first and returns the first match, testing the item itself before its children.
// It walks the visual tree, so items made by Loaders and Repeaters are found too. A null start
// gives null, which lets inTile pass on a tile that isn't there.
QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

class ShortcutsScreenTest : public ::testing::Test {
 protected:
  ShortcutsScreenTest() {
    ShortcutSettingsModel::Delegate delegate;
    // The kind of shortcut is ignored: one combination is refused whichever tile it is meant for,
    // and every other one is accepted.
    delegate.applyShortcut = [this](ShortcutKind, const HotKeyConfiguration& shortcut) -> Status<HotKeyError> {
      if (shortcut == HotKeyConfiguration::pasteLastDefault()) return unexpected(HotKeyError::registrationFailed(shortcut.displayName()));
      return Done{};
    };
    delegate.shortcutCaptureChanged = [this](bool capturing) { captureChanges.push_back(capturing); };
    delegate.isAccessibilityAllowed = [] { return true; };
    // The model is read when work is scheduled, since it is still null when this lambda is made.
    // As the timer's context object it also cancels the work if it is destroyed before the delay
    // is over.
    delegate.schedule = [this](int delayMs, std::function<void()> work) { QTimer::singleShot(delayMs, model.get(), std::move(work)); };
    pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.requestAccessibilityAccess);
    model = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, std::move(delegate));
    input = std::make_unique<ShortcutCaptureInput>(*model, nullptr);
    SettingsWindowController::Hooks hooks = windowtest::inertWindowHooks();
    hooks.cancelShortcutCapture = [this] { model->cancelShortcutCapture(); };
    controller = std::make_unique<SettingsWindowController>(store, notifications, std::move(hooks));
    // A plain pointer is handed over and the fixture keeps ownership, so the model has to outlive
    // the controller.
    controller->root().setShortcuts(model.get());
  }
  // The window goes first, while the model, store and notifications its hooks and QML use still
  // exist. Events its teardown queued then run before the other members are destroyed.
  ~ShortcutsScreenTest() override {
    controller.reset();
    QCoreApplication::processEvents();
  }
  static void SetUpTestSuite() {
    // Static because only its address is handed on, and it has to stay valid for all the tests of
    // the suite.
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  QQuickItem* item(const QString& name) {
    return controller->window() ? findItem(controller->window()->contentItem(), name) : nullptr;
  }
  // Several tiles hold items of the same name, such as shortcutChange, so the search starts at one
  // tile. Given the tile's own name it returns the tile itself.
  QQuickItem* inTile(const QString& title, const QString& name) { return findItem(item("shortcutTile-" + title), name); }
  void openKeyboardPage() {
    controller->openSection(QStringLiteral("Keyboard"));
    // The page is built over several turns of the event loop, so its tiles don't exist yet when
    // openSection returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("shortcutTile-Hands-free") != nullptr; }, 30'000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    // Clicks are aimed at where the tiles stand once the page has moved into place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("settingsPage") && !item("settingsPage")->property("entering").toBool(); }, 30'000));
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    // The item's centre is turned into window coordinates: an item of 200 by 60 whose corner is at
    // 10,20 is clicked at 110,50.
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre);
  }
  // A key as the X11 window system reports it: its key code and its keysym.
  void press(quint32 x11KeyCode, quint32 keysym, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The key code goes in as the native scan code and the keysym as the native virtual key.
    // sendEvent delivers before it returns, so a test can check the model on its next line.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, x11KeyCode, keysym, 0);
    QCoreApplication::sendEvent(controller->window(), &event);
  }
  // A missing item gives a text no tile shows, so a comparison fails with a readable message
  // instead of a crash.
  QString text(QQuickItem* target) { return target ? target->property("text").toString() : QStringLiteral("<none>"); }

  InMemorySettingsStore store;
  SettingsNotifications notifications;
  std::vector<bool> captureChanges;
  // Members are destroyed in reverse order: input, which refers to the model, goes before it, and
  // captureChanges outlives the model whose delegate writes to it.
  std::unique_ptr<ShortcutSettingsModel> model;
  std::unique_ptr<ShortcutCaptureInput> input;
  std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(ShortcutsScreenTest, TheKeyboardPageShowsTheFourShortcutsAsTiles) {
  openKeyboardPage();
  for (const char* title : {"Hands-free", "Paste latest dictation", "Edit selection", "Next language"}) {
    EXPECT_NE(item(QStringLiteral("shortcutTile-") + title), nullptr) << title;
  }
  // Hold to dictate must not appear among the tiles.
  EXPECT_EQ(item("shortcutTile-Hold to dictate"), nullptr);
  EXPECT_EQ(inTile("Hands-free", "shortcutTile-Hands-free")->property("combo").toString(), "Ctrl+Alt+Space");
  EXPECT_EQ(text(inTile("Hands-free", "shortcutChange")), "Change");
}

// The Keyboard page built a little at a time, as a click on its section builds it beside the page
// in view, lays out its four tiles two by two, each with a size of its own. Qt 6.4's layout left
// tiles that came into their row after the row was laid out at the row's origin, with no size.
TEST_F(ShortcutsScreenTest, TheKeyboardPageBuiltInSlicesLaysOutItsFourTilesTwoByTwo) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  // The first page has to be there before building is taken over, since its column is the item
  // whose engine is used below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item("sectionPage-General") != nullptr; }, 30'000));
  QQuickItem* column = item("settingsPage");
  ASSERT_NE(column, nullptr);
  {
    // Installed before the section is selected, so the new page is built by the slices below. The
    // inner scope hands building back to the window before the waits that follow.
    SteppedBuilding building(qmlEngine(column));
    controller->root().select(QStringLiteral("Keyboard"));
    for (int step = 0; step < 100'000 && building.incubatingObjectCount() > 0; ++step) {
      building.slice();
      // The spy is made before the update is asked for, so the frame's signal can't be missed.
      // Drawing between slices lets the layout run over a half-built page.
      QSignalSpy drawn(controller->window(), &QQuickWindow::frameSwapped);
      controller->window()->update();
      ASSERT_TRUE(drawn.wait(30'000));
    }
    ASSERT_EQ(building.incubatingObjectCount(), 0) << "the page never finished building";
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return column->property("section").toString() == "Keyboard"; }, 30'000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !column->property("entering").toBool(); }, 30'000));
  // Filled in the order of the titles: 0 and 1 are the first row, 2 and 3 the second. The
  // rectangles are in scene coordinates, so they can be compared whatever the tiles' parents are.
  std::vector<QRectF> tiles;
  for (const char* title : {"Hands-free", "Paste latest dictation", "Edit selection", "Next language"}) {
    QQuickItem* tile = item(QStringLiteral("shortcutTile-") + title);
    ASSERT_NE(tile, nullptr) << title;
    tiles.push_back(tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())));
    EXPECT_GT(tiles.back().width(), 100.0) << title;
    EXPECT_GT(tiles.back().height(), 40.0) << title;
  }
  // Side by side in each row, and the second row under the first.
  EXPECT_DOUBLE_EQ(tiles[0].top(), tiles[1].top());
  EXPECT_DOUBLE_EQ(tiles[2].top(), tiles[3].top());
  EXPECT_GT(tiles[1].left(), tiles[0].right());
  EXPECT_GT(tiles[3].left(), tiles[2].right());
  EXPECT_GT(tiles[2].top(), tiles[0].bottom());
  // One pixel of slack allows for an odd width shared out in whole pixels, such as 201 and 200.
  EXPECT_NEAR(tiles[0].width(), tiles[1].width(), 1.0) << "the tiles of a row share it equally";
}

TEST_F(ShortcutsScreenTest, ChangeListensAndTheNextCombinationAtTheWindowBecomesTheShortcut) {
  openKeyboardPage();
  click(inTile("Hands-free", "shortcutChange"));
  EXPECT_EQ(model->shortcutTargetName(), "dictation");
  EXPECT_TRUE(QTest::qWaitFor([&] { return text(inTile("Hands-free", "shortcutChange")) == "Cancel"; }, 30'000));
  // X11 key code 40 is D on the usual layouts.
  press(40, 0x64, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(model->dictationShortcut(), "Ctrl+Alt+D");
  EXPECT_FALSE(model->isCapturingAnyShortcut());
  // Exactly one start and one end: the accepted combination closes the capture by itself.
  EXPECT_EQ(captureChanges, (std::vector<bool>{true, false}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return inTile("Hands-free", "shortcutTile-Hands-free")->property("combo").toString() == "Ctrl+Alt+D"; }, 2000));
}

TEST_F(ShortcutsScreenTest, ARefusalIsShownUnderTheTilesAndClosingTheWindowEndsACapture) {
  openKeyboardPage();
  // The capture is started from the tile's keys here, not from its Change button.
  click(inTile("Edit selection", "shortcutKeys"));
  press(40, 0x64, Qt::Key_D, Qt::NoModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return item("shortcutError") && item("shortcutError")->isVisible(); }, 30'000));
  EXPECT_EQ(item("shortcutError")->property("message").toString(), "Include Ctrl, Alt, Shift or Super.");
  click(inTile("Next language", "shortcutChange"));
  ASSERT_TRUE(model->isCapturingAnyShortcut());
  controller->window()->close();
  // Read without a wait, so the capture has to end within close() itself.
  EXPECT_FALSE(model->isCapturingAnyShortcut());
  // Two captures, each with its start and end: the first from Edit selection, the second from Next
  // language and ended by the close.
  EXPECT_EQ(captureChanges, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ShortcutsScreenTest, LeavingThePageEndsACapture) {
  openKeyboardPage();
  click(inTile("Paste latest dictation", "shortcutChange"));
  ASSERT_TRUE(model->isCapturingAnyShortcut());
  controller->root().select(QStringLiteral("General"));
  // Waited for, unlike the close above, so the capture may end some turns of the event loop after
  // the section is selected.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !model->isCapturingAnyShortcut(); }, 30'000));
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  // A test closes its window while others may still have to run, and the application must not quit
  // over it.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
