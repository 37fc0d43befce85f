// The tray panel as the running application shows it: built from its QML module on every show,
// placed inside the screen, closed by Escape and by losing activation, and taking recordings
// dropped on it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <functional>
#include <vector>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeEventTapService.h"
#include "settings/SettingsModelRig.h"
#include "traypanel/window/TrayPanelFixture.h"

// The QML modules are linked as static plugins, which the linker drops unless something refers to
// them. These two macros are that reference; without them the engine could not find the modules
// when the panel's content is built.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)

namespace pellumar::app {
namespace {

class TrayPanelWindowTest : public ::testing::Test {
 protected:
  testing::TrayPanelFixture panel;
  // Refers into the fixture declared just above, so `panel` has to stay the first member. A test
  // that resets `panel.controller` must not touch this reference afterwards.
  TrayPanelController& controller = *panel.controller;
  QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(TrayPanelWindowTest, AClickOpensThePanelAtThePointerInsideTheScreenAndASecondClickClosesIt) {
  const QRect screen = available();
  // With an empty tray rectangle the pointer alone decides the place. Two pixels from the right
  // and top edges leave no room for a centred panel, so the controller has to move it inward.
  controller.toggle(QRect(), QPoint(screen.right() - 2, screen.top() + 2));
  ASSERT_TRUE(controller.isVisible());
  QQuickView* view = controller.window();
  ASSERT_TRUE(view->rootObject());
  EXPECT_EQ(view->size(), QSize(352, 474));
  EXPECT_TRUE(screen.contains(view->geometry())) << "inside the screen";
  // 360 is the panel's width of 352 plus a margin of 8. On a screen starting at 0 and 1280 wide, x
  // is 920 and the panel ends at 1272.
  EXPECT_EQ(view->x(), screen.left() + screen.width() - 360);

  // This toggle closes, so neither rectangle nor pointer has to name a real place.
  controller.toggle(QRect(), QPoint());
  EXPECT_FALSE(controller.isVisible());
  // The content is let go in a turn of the event loop, so the events have to run before the root
  // object is checked. The view itself outlives the close and can still be asked.
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->rootObject()) << "the content goes with the panel";
}

TEST_F(TrayPanelWindowTest, EveryShowBuildsFreshContentWhileTheModelKeepsItsTab) {
  controller.show(QRect(), QPoint(200, 200));
  QObject* first = controller.window()->rootObject();
  ASSERT_TRUE(first);
  panel.model.setTab(TrayPanelModel::historyTab);
  controller.close();
  controller.show(QRect(), QPoint(200, 200));
  QObject* second = controller.window()->rootObject();
  ASSERT_TRUE(second);
  // `first` is compared as an address only. Its object belonged to the showing that was closed and
  // must not be dereferenced here.
  EXPECT_NE(first, second);
  EXPECT_EQ(panel.model.tab(), TrayPanelModel::historyTab);
}

TEST_F(TrayPanelWindowTest, EscapeClosesThePanel) {
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->requestActivate();
  // The key event is addressed to this view rather than to whichever window has the focus, so the
  // test waits for exposure but not for activation.
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(controller.isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->rootObject());
}

TEST_F(TrayPanelWindowTest, ShowingListsTheStoredDictations) {
  // Stored before the show, and no reload follows: the show itself has to bring the model up to
  // date, and to have done so by the time it returns.
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("hello from the panel"), QDateTime::currentDateTime().addSecs(-60),
                                   QStringLiteral("Mail")));
  controller.show(QRect(), QPoint(200, 200));
  ASSERT_EQ(panel.model.records().size(), 1u);
  EXPECT_EQ(panel.model.records().front().finalTranscript, QStringLiteral("hello from the panel"));
}

TEST_F(TrayPanelWindowTest, TheSettingsButtonClosesThePanelBeforeTheWindowOpens) {
  controller.show(QRect(), QPoint(200, 200));
  bool closedFirst = false;
  // The fixture's controller goes first, so that only the one built below works on the shared
  // model and state. From here on the `controller` reference is dead and the test uses `other`.
  panel.controller.reset();
  TrayPanelController::Actions actions;
  // The action needs the controller it belongs to, which does not exist until the actions have
  // been moved into it. The pointer is filled in afterwards; a call before that leaves
  // `closedFirst` false.
  TrayPanelController* self = nullptr;
  actions.openSettings = [&] { closedFirst = self && !self->isVisible(); };
  pellumar::testing::setInert(actions.toggleRecording, actions.pasteLast, actions.openSettingsSection,
                              actions.setShowsAtAllTimes, actions.transcribeRecordings);
  TrayPanelController::TabServices tabs;
  tabs.makeTimer = [] { return std::make_unique<MainLoopOneShotTimer>(); };
  tabs.now = [] { return QDateTime::currentDateTime(); };
  TrayPanelController other(panel.model, panel.state, std::move(actions), std::move(tabs));
  self = &other;
  other.show(QRect(), QPoint(200, 200));
  // Called by name through the meta-object, the way QML reaches it. On the same thread this is a
  // direct call, so the action has run when it returns; a name that is not invokable would leave
  // `closedFirst` false and fail the test.
  QMetaObject::invokeMethod(&other, "openSettings");
  EXPECT_TRUE(closedFirst);
}

TEST_F(TrayPanelWindowTest, ADropOfRecordingsGoesToFileTranscriptionAndClosesThePanel) {
  QTemporaryDir dir;
  QFile wav(dir.filePath(QStringLiteral("memo.wav")));
  // Opening for writing creates the files, so both URLs name something that exists, even though it
  // is empty.
  ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
  QFile pdf(dir.filePath(QStringLiteral("memo.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  const QUrl wavUrl = QUrl::fromLocalFile(wav.fileName());
  const QUrl pdfUrl = QUrl::fromLocalFile(pdf.fileName());

  controller.show(QRect(), QPoint(200, 200));
  // The refused drop comes first because an accepted one closes the panel, which would leave
  // nothing to show that a refusal keeps it open.
  EXPECT_FALSE(controller.acceptsRecordings({pdfUrl}));
  EXPECT_FALSE(controller.dropRecordings({pdfUrl}));
  EXPECT_TRUE(controller.isVisible()) << "a refused drop leaves the panel open";
  // One recording is enough for the drop to be taken. The PDF beside it is left out, so exactly
  // one URL arrives.
  EXPECT_TRUE(controller.dropRecordings({wavUrl, pdfUrl}));
  EXPECT_EQ(panel.transcribed, QList<QUrl>{wavUrl});
  EXPECT_FALSE(controller.isVisible());
}

TEST_F(TrayPanelWindowTest, AClickInAnotherWindowTakesTheActivationAndClosesThePanel) {
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->requestActivate();
  // The panel must really hold the activation before the other window takes it, or there would be
  // no loss to react to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  QWindow elsewhere;
  elsewhere.setGeometry(700, 300, 200, 200);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  elsewhere.requestActivate();
  // The 30 seconds are a ceiling for slow machines; the wait ends as soon as the panel is closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isVisible(); }, 30'000));
  // Had the controller still counted the panel as open, this click would be spent on closing it
  // and the user would have to click twice.
  controller.toggle(QRect(), QPoint(200, 200));
  EXPECT_TRUE(controller.isVisible()) << "a click on the tray icon after a click elsewhere opens the panel again";
}

// The desktop tells of a lost activation a while after it happened (an X11 focus-out is held back
// in case a focus-in follows), and a hidden window counts as active until then. A panel shown
// again within that while starts without its earlier showing's activation, so that the late news
// cannot close it; once it has held the activation, losing it closes the panel.
TEST_F(TrayPanelWindowTest, APanelShownAgainStartsWithoutItsEarlierShowingsActivation) {
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* first = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
  first->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));
  controller.close();
  // This is the situation the test depends on: closed, yet still active. Events processed between
  // the close and the toggle could deliver the focus-out and end it, so none are run here.
  ASSERT_TRUE(first->isActive()) << "the hidden panel still counts as active until the platform says otherwise";

  controller.toggle(QRect(), QPoint(200, 200));
  ASSERT_TRUE(controller.isVisible());
  // The window is asked for again instead of reusing `first`, since the test does not rely on both
  // showings having the same view.
  EXPECT_FALSE(controller.window()->isActive()) << "shown again holding the activation of its earlier showing";

  // The second half: the new showing gains an activation of its own, and losing that one has to
  // close it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
  QWindow elsewhere;
  elsewhere.setGeometry(700, 300, 200, 200);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  elsewhere.requestActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isVisible(); }, 30'000));
}

TEST_F(TrayPanelWindowTest, TheTrayIconsOwnWindowTakingTheActivationLeavesTheToggleToTheClick) {
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->requestActivate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  // A press on the tray icon activates the icon's window, embedded in the tray host outside the
  // window manager's care, before the click reaches the application.
  QWindow icon;
  // Bypassing the window manager makes this window behave like an embedded tray icon, unlike the
  // plain window in the earlier tests, whose activation closes the panel.
  icon.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  icon.setGeometry(900, 0, 22, 24);
  icon.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&icon));
  icon.requestActivate();
  // The focus window is compared directly, so the test goes on only when the activation has moved
  // to the icon and not merely left the panel.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &icon; }, 30'000));
  // The panel decides on a lost activation in a call it queues when the activation moves.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  // Closing here would spoil the click that follows: the press would close the panel, and the
  // toggle would find it closed and open it again, so that the icon could never close it.
  EXPECT_TRUE(controller.isVisible());
  controller.toggle(QRect(900, 0, 22, 24), QPoint(910, 10));
  EXPECT_FALSE(controller.isVisible()) << "the click closes the panel once";
  controller.toggle(QRect(900, 0, 22, 24), QPoint(910, 10));
  EXPECT_TRUE(controller.isVisible()) << "and the next one opens it again";
}

// Presses anywhere on the desktop, as the desktop's monitor reports them in its own pixels.
class TrayPanelOutsideClickTest : public ::testing::Test {
 protected:
  // The monitors go into the controller's services before the fixture is built, which is why
  // `panel` is a pointer filled in the body. `monitors` has its initializer and is ready by then.
  TrayPanelOutsideClickTest() {
    TrayPanelController::TabServices tabs;
    tabs.monitors = monitors;
    panel = std::make_unique<testing::TrayPanelFixture>(std::move(tabs));
  }

  // Sends one press through the monitors as the desktop would. A right press carries button 1 and
  // every other type 0. The events are run before returning, so a close that was queued has
  // happened when the caller looks.
  void press(platform::TappedEventType type, std::optional<QPoint> at) {
    platform::TappedEvent event;
    event.type = type;
    event.buttonNumber = type == platform::TappedEventType::rightMouseDown ? 1 : 0;
    event.location = at;
    monitors->send(event, 0);
    QCoreApplication::processEvents();
  }

  // Shared with the controller, so the test can count the monitors the panel has open. Declared
  // before `panel`, it is also destroyed after it.
  std::shared_ptr<platform::FakeEventMonitors> monitors = std::make_shared<platform::FakeEventMonitors>();
  std::unique_ptr<testing::TrayPanelFixture> panel;
};

struct PressCase {
  const char* name;
  platform::TappedEventType type;
  // Absent: a point inside the panel, wherever it was placed.
  std::optional<QPoint> at;
  // Whether the press is expected to close the panel. The expected number of monitors left follows
  // from it as well.
  bool closes;
};

// The fixture already derives from Test, so the parameter is mixed in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TrayPanelPressTest : public TrayPanelOutsideClickTest, public ::testing::WithParamInterface<PressCase> {};

// Covers x 900 to 921 and y 0 to 23, since a QRect's right and bottom are its last pixels. (921,
// 23) is therefore still on the icon, and (923, 12) is beside it.
const QRect trayIcon(900, 0, 22, 24);

TEST_P(TrayPanelPressTest, APressElsewhereClosesThePanel) {
  const PressCase& c = GetParam();
  TrayPanelController& controller = *panel->controller;
  controller.show(trayIcon, QPoint(910, 10));
  ASSERT_TRUE(controller.isVisible());
  // A case without a point is resolved only now, because the panel's position is known once it is
  // shown. 40 pixels in from its corner is well inside a panel of 352 by 474.
  press(c.type, c.at.value_or(controller.window()->position() + QPoint(40, 40)));
  EXPECT_EQ(!controller.isVisible(), c.closes) << c.name;
  EXPECT_EQ(monitors->count(), c.closes ? 0u : 1u) << "an open panel has one monitor, a closed one none";
}

// Presses on the icon leave the panel alone because the click or menu that follows deals with it;
// closing on the press would make the toggle open it again. The icon's last pixel and a point just
// past its edge pin down where that exception ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrayPanelPressTest,
    ::testing::Values(
        PressCase{"a left press on the desktop", platform::TappedEventType::leftMouseDown, QPoint(100, 600), true},
        PressCase{"a right press in another window", platform::TappedEventType::rightMouseDown, QPoint(300, 500), true},
        PressCase{"a press in the panel", platform::TappedEventType::leftMouseDown, std::nullopt, false},
        PressCase{"a press on the tray icon, whose click toggles", platform::TappedEventType::leftMouseDown,
                  QPoint(905, 12), false},
        PressCase{"a right press on the tray icon, whose menu closes the panel",
                  platform::TappedEventType::rightMouseDown, QPoint(921, 23), false},
        PressCase{"just beside the tray icon", platform::TappedEventType::leftMouseDown, QPoint(923, 12), true}));

TEST_F(TrayPanelOutsideClickTest, WithoutTrayGeometryPressesAroundTheOpeningPointerBelongToTheIcon) {
  TrayPanelController& controller = *panel->controller;
  controller.show(QRect(), QPoint(1000, 700));
  ASSERT_TRUE(controller.isVisible());
  // 10 pixels from the opening pointer in each direction counts as the icon. The later press, 60
  // pixels below the pointer, does not, so the reach lies somewhere between the two.
  press(platform::TappedEventType::leftMouseDown, QPoint(1010, 690));
  EXPECT_TRUE(controller.isVisible()) << "the tray host's icon under the pointer";
  press(platform::TappedEventType::leftMouseDown, QPoint(1000, 760));
  EXPECT_FALSE(controller.isVisible());
}

TEST_F(TrayPanelOutsideClickTest, EveryShowHasExactlyOneMonitorAndAClosedPanelNone) {
  TrayPanelController& controller = *panel->controller;
  controller.show(trayIcon, QPoint(910, 10));
  EXPECT_EQ(monitors->count(), 1u);
  // A show over an open panel replaces its monitor rather than adding one.
  controller.show(trayIcon, QPoint(910, 10));
  EXPECT_EQ(monitors->count(), 1u);
  controller.close();
  EXPECT_EQ(monitors->count(), 0u);
  // Closing a closed panel must change nothing: the toggle after it still opens, with one monitor.
  controller.close();
  controller.toggle(trayIcon, QPoint(910, 10));
  EXPECT_EQ(monitors->count(), 1u);
  controller.toggle(trayIcon, QPoint(910, 10));
  EXPECT_EQ(monitors->count(), 0u);
  press(platform::TappedEventType::leftMouseDown, QPoint(100, 600));
  EXPECT_FALSE(controller.isVisible()) << "a press with the panel closed opens nothing";
}

// The monitor reports physical pixels, while window geometry is in device-independent ones. At a
// ratio of 2 a centre of (600, 300) is sent as (1200, 600) and has to be read back as (600, 300).
// At a ratio of 1 both are the same.
TEST_F(TrayPanelOutsideClickTest, APressInTheDisplaysPixelsIsTakenAtTheScreensScale) {
  TrayPanelController& controller = *panel->controller;
  controller.show(trayIcon, QPoint(910, 10));
  const qreal ratio = controller.window()->screen()->devicePixelRatio();
  const QPoint inside = controller.window()->geometry().center();
  press(platform::TappedEventType::leftMouseDown, QPoint(qRound(inside.x() * ratio), qRound(inside.y() * ratio)));
  EXPECT_TRUE(controller.isVisible()) << "ratio " << ratio;
}

// The visible items of that name in the view's item tree (a repeater's items are not the QObject
// children of the view's root).
std::vector<QQuickItem*> shownItems(QQuickItem* item, const QString& name) {
  std::vector<QQuickItem*> found;
  // A null item gives an empty list, which also covers a view whose content is gone. An item
  // counts as visible only if its parents are, so a hidden one ends the search for its whole
  // subtree.
  if (!item || !item->isVisible()) return found;
  if (item->objectName() == name) found.push_back(item);
  // The search goes on below a match too, and a parent is listed before its children.
  for (QQuickItem* child : item->childItems())
    for (QQuickItem* match : shownItems(child, name)) found.push_back(match);
  return found;
}

// Gives the first match in tree order, or null when nothing of that name is shown; callers have to
// check before they use it.
QQuickItem* shownItem(QQuickView* view, const QString& name) {
  const auto found = shownItems(qobject_cast<QQuickItem*>(view->rootObject()), name);
  return found.empty() ? nullptr : found.front();
}

// The records the History tab shows as cards.
int shownCards(QQuickView* view) {
  // Counts one "recordText" per visible card. The cast to int lets callers compare with plain
  // numbers.
  return static_cast<int>(shownItems(qobject_cast<QQuickItem*>(view->rootObject()), QStringLiteral("recordText")).size());
}

// A card's menu takes the keyboard while it is open; once a choice closes it, Escape still closes
// the panel.
TEST_F(TrayPanelWindowTest, EscapeClosesThePanelAfterACardsMenuWasUsed) {
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("copy me"), QDateTime::currentDateTime().addSecs(-60), QStringLiteral("Mail")));
  panel.model.setTab(TrayPanelModel::historyTab);
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->requestActivate();
  // Clicks the middle of an item. The item's own coordinates are mapped to the scene, which is
  // what the view expects of a mouse position.
  const auto click = [&](QQuickItem* item) {
    QTest::mouseClick(view, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  };
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return shownItem(view, QStringLiteral("moreActions")) != nullptr; }, 30'000));
  click(shownItem(view, QStringLiteral("moreActions")));
  // A menu is a popup and not an item, so the walk through child items cannot find it; it is
  // looked up as a QObject child of its button.
  QObject* menu = shownItem(view, QStringLiteral("moreActions"))->findChild<QObject*>(QStringLiteral("recordActions"));
  ASSERT_TRUE(menu);
  // "opened" becomes true once the opening transition is over, whereas "visible" is true from its
  // start. A click during the transition could miss the row.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return menu->property("opened").toBool(); }, 30'000));
  // Its first row, "Copy text", once laid out.
  QQuickItem* copy = nullptr;
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    // Depth first, the first button that has a height. A row not laid out yet has none and would
    // be clicked at the wrong place. A std::function is needed because the lambda calls itself.
    std::function<QQuickItem*(QQuickItem*)> firstRow = [&](QQuickItem* item) -> QQuickItem* {
      if (!item) return nullptr;
      if (item->inherits("QQuickAbstractButton") && item->height() > 0) return item;
      for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = firstRow(child)) return found;
      return nullptr;
    };
    // The content item may still be null; then no row is found and the wait tries again.
    copy = firstRow(menu->property("contentItem").value<QQuickItem*>());
    return copy != nullptr;
  }, 30'000));
  click(copy);
  // Escape must not be sent while the menu is still closing, or the menu could take the key in
  // place of the panel.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !menu->property("visible").toBool(); }, 30'000));
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return panel.pasteboard->text() == QStringLiteral("copy me"); }, 30'000));

  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(controller.isVisible());
}

TEST_F(TrayPanelWindowTest, ANewDictationAppearsInTheOpenHistoryTab) {
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("first words"), QDateTime::currentDateTime().addSecs(-90),
                                   QStringLiteral("Mail")));
  panel.model.setTab(TrayPanelModel::historyTab);
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The starting point: one card, so that the second can only come from the reload.
  EXPECT_EQ(shownCards(view), 1);

  // What the application does when a dictation's stored data changed while the panel is open.
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("second words"), QDateTime::currentDateTime().addSecs(-10),
                                   QStringLiteral("Mail")));
  ASSERT_TRUE(controller.isVisible());
  panel.model.reload();
  // The model has the record after the reload, but the view creates its cards in its own time,
  // hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownCards(view) == 2; }, 30'000));
}

TEST_F(TrayPanelWindowTest, ClearAllInThePanelTakesTwoClicks) {
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("to be cleared"), QDateTime::currentDateTime().addSecs(-60),
                                   QStringLiteral("Mail")));
  panel.model.setTab(TrayPanelModel::historyTab);
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  auto* button = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("clearAllButton"));
  ASSERT_TRUE(button);
  // Taken once, before the label changes. The second click lands on the same spot, as it does for
  // a user who does not move the pointer.
  const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
  QTest::mouseClick(view, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(controller.historyTab().confirmingClear());
  EXPECT_EQ(button->property("text").toString(), QStringLiteral("Delete all?"));
  // The first click only asks for confirmation; the record has to be there still.
  EXPECT_EQ(panel.model.records().size(), 1u);
  QTest::mouseClick(view, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(panel.model.records().empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownCards(view) == 0; }, 30'000));
}

TEST_F(TrayPanelWindowTest, TheCopyButtonPutsTheLatestTranscriptOnTheClipboard) {
  ASSERT_TRUE(panel.storeDictation(QStringLiteral("copy me"), QDateTime::currentDateTime().addSecs(-60),
                                   QStringLiteral("Mail")));
  controller.show(QRect(), QPoint(200, 200));
  QQuickView* view = controller.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The names count from 0, so "copyButton0" is C1, the latest transcript, and "copyButton1" is
  // C2, which has nothing to copy here.
  QQuickItem* c1 = shownItem(view, QStringLiteral("copyButton0"));
  QQuickItem* c2 = shownItem(view, QStringLiteral("copyButton1"));
  ASSERT_TRUE(c1 && c2);
  EXPECT_TRUE(c1->isEnabled());
  EXPECT_FALSE(c2->isEnabled()) << "one transcript: C2 and C3 are disabled";
  QTest::mouseClick(view, Qt::LeftButton, {}, c1->mapToScene(QPointF(15, 15)).toPoint());
  EXPECT_EQ(panel.pasteboard->text(), QStringLiteral("copy me"));
  EXPECT_EQ(controller.nowTab().copiedIndex(), 0);
}

// The device menu opened by a click on its row, with few microphones or more than the panel has
// room for: it lies inside the panel, wholly below or wholly above the row, never over it, and
// shows every entry unless it is longer than the larger side, where it scrolls.
TEST(TrayPanelDeviceMenuTest, TheMenuOpensBesideItsRowNeverOverIt) {
  // From a menu with a single microphone to one that may be longer than the panel has room for.
  // The trace puts the number into each failure message.
  for (const int microphones : {1, 3, 7, 16}) {
    SCOPED_TRACE(microphones);
    // The services get a pointer to the rig's settings model, so the rig is declared before the
    // panel and destroyed after it in each round.
    settingstest::Rig rig;
    std::vector<CaptureDeviceInfo> devices;
    for (int i = 0; i < microphones; ++i) {
      const QByteArray uid = "mic-" + QByteArray::number(i);
      const QByteArray name = "Microphone " + QByteArray::number(i + 1);
      devices.push_back(settingstest::device(uid.constData(), name.constData()));
    }
    rig.catalog->setDevices(devices.front(), devices);
    TrayPanelController::TabServices tabs;
    tabs.settings = &rig.make();
    testing::TrayPanelFixture panel(std::move(tabs));
    TrayPanelController& controller = *panel.controller;
    controller.show(QRect(), QPoint(200, 200));
    QQuickView* view = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QQuickItem* row = shownItem(view, QStringLiteral("inputDeviceRow"));
    QObject* menu = view->rootObject()->findChild<QObject*>(QStringLiteral("inputDeviceRowMenu"));
    ASSERT_TRUE(row && menu);
    const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    QTest::mouseClick(view, Qt::LeftButton, {}, rowRect.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 30'000));
    auto* background = qvariant_cast<QQuickItem*>(menu->property("background"));
    ASSERT_TRUE(background);
    // The background is the menu's whole frame. Both rectangles are in scene coordinates, which
    // makes them comparable although the menu does not lie inside the row's part of the tree.
    const QRectF menuRect = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    const QRectF window(0, 0, view->width(), view->height());
    EXPECT_TRUE(window.contains(menuRect)) << "inside the panel";
    EXPECT_TRUE(menuRect.top() >= rowRect.bottom() || menuRect.bottom() <= rowRect.top())
        << "over its row: row " << rowRect.top() << "-" << rowRect.bottom() << ", menu " << menuRect.top() << "-"
        << menuRect.bottom();
    // The entries scroll inside the menu's frame: all of them are shown when the frame is as tall
    // as they are.
    auto* entries = qvariant_cast<QQuickItem*>(menu->property("contentItem"));
    ASSERT_TRUE(entries);
    const qreal entriesHeight = entries->property("contentHeight").toReal();
    // The height the menu would need uncut: all its entries plus what the frame adds around them.
    // With 300 of entries and a frame 8 taller than its list, that is 308.
    const qreal full = entriesHeight + (menuRect.height() - entries->height());
    // 4 between row and menu, 8 from the window's edge.
    const qreal larger = std::max(rowRect.top(), window.bottom() - rowRect.bottom()) - 12;
    if (full <= larger) {
      EXPECT_GE(entries->height(), entriesHeight) << "an entry is cut off";
    } else {
      EXPECT_TRUE(entries->property("interactive").toBool()) << "a menu cut short does not scroll";
      // One pixel of tolerance for fractional heights.
      EXPECT_GE(menuRect.height(), larger - 1) << "a long menu does not take the larger side";
    }
    controller.close();
  }
}

}  // namespace
}  // namespace pellumar::app

// A main of its own, because the application object has to exist before any test creates a window.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // The tests close their only window again and again. By default Qt would take that as the end of
  // the application and quit.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Static, so that the object behind the pointer handed over next lasts until the program ends.
  // Both settings are made before the first test builds any QML.
  static pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
