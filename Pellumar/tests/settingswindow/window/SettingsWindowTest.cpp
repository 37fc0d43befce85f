// The settings window as the running application shows it: built from its QML module, routed by
// notification, sized to its screen, and reloading dictation data only while it can be seen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include "pellumar/testing/InertHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "screens/permissionspage/PermissionsScreen.h"
#include "screens/settingswindow/PageIncubation.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/snippets/SnippetsPage.h"
#include "settings/SettingsModelRig.h"
#include "SteppedBuilding.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
// The Dictation page previews the voice with the overlay's items.
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace pellumar::app {
namespace {

QQuickItem* findItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, name)) return found;
  }
  return nullptr;
}

struct Counts {
  int history = 0;
  int insights = 0;
  int voiceProfile = 0;
  int permissionWatchBegun = 0;
  int permissionWatchEnded = 0;
  int capturesCancelled = 0;
};

class SettingsWindowTest : public ::testing::Test {
 protected:
  SettingsWindowTest() {
    SettingsWindowController::Hooks hooks;
    hooks.refreshHistory = [this] { ++counts.history; };
    hooks.refreshInsights = [this] { ++counts.insights; };
    hooks.refreshVoiceProfile = [this] { ++counts.voiceProfile; };
    hooks.beginWatchingPermissions = [this] { ++counts.permissionWatchBegun; };
    hooks.endWatchingPermissions = [this] { ++counts.permissionWatchEnded; };
    hooks.cancelShortcutCapture = [this] { ++counts.capturesCancelled; };
    pellumar::testing::setInert(hooks.hideOnboardingTest);
    controller = std::make_unique<SettingsWindowController>(store, notifications, std::move(hooks));
  }
  ~SettingsWindowTest() override {
    controller.reset();
    QCoreApplication::processEvents();
  }

  static platform::FakeDisplayAccessibility& accessibility() {
    static platform::FakeDisplayAccessibility settings;
    return settings;
  }
  static void SetUpTestSuite() {
    design::VornTokens::useDisplayAccessibility(&accessibility());
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  QQuickItem* item(const QString& name) {
    return controller->window() ? findItem(controller->window()->contentItem(), name) : nullptr;
  }
  // The page the window shows (not one still being built beside it), once it is the section's.
  QQuickItem* shownPage(const QString& section) {
    QQuickItem* column = item(QStringLiteral("settingsPage"));
    if (!column || column->property("section").toString() != section) return nullptr;
    return findItem(column->property("item").value<QQuickItem*>(), QStringLiteral("sectionPage-") + section);
  }
  bool waitForPage(const QString& section) {
    return QTest::qWaitFor([&] { return shownPage(section) != nullptr; }, 30'000);
  }
  void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  }
  // The window lays out its items before it draws them: once a frame is drawn, an item is where
  // a click finds it.
  bool waitForDrawnFrame() {
    QSignalSpy drawn(controller->window(), &QQuickWindow::frameSwapped);
    controller->window()->update();
    return drawn.wait(30'000);
  }
  int reloads() const { return counts.history; }

  InMemorySettingsStore store;
  SettingsNotifications notifications;
  Counts counts;
  std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsWindowTest, TheWindowIsBuiltOnTheFirstShowWithTheGeneralPage) {
  EXPECT_EQ(controller->window(), nullptr);
  controller->show(false);
  ASSERT_NE(controller->window(), nullptr);
  EXPECT_EQ(controller->window()->title(), "Pellumar");
  EXPECT_TRUE(controller->window()->isVisible());
  EXPECT_TRUE(waitForPage("General"));
  // Every section has its row.
  for (const char* title : {"General", "Dictation", "Keyboard", "Transcribe", "Models", "Personalisation", "Insertions",
                            "Snippets", "History", "Insights", "Permissions", "Settings", "About"}) {
    EXPECT_NE(item(QStringLiteral("sidebarRow-") + title), nullptr) << title;
  }
  QQuickWindow* first = controller->window();
  controller->window()->close();
  controller->show(false);
  EXPECT_EQ(controller->window(), first);
}

TEST_F(SettingsWindowTest, ARouteWhileTheWindowIsClosedOpensItOnThatSection) {
  controller->openSection("Models");
  ASSERT_NE(controller->window(), nullptr);
  EXPECT_TRUE(controller->window()->isVisible());
  EXPECT_TRUE(waitForPage("Models"));
  EXPECT_EQ(SettingsRootModel::shownSectionName(), "Models");
}

TEST_F(SettingsWindowTest, RoutesNameSectionsExactly) {
  controller->show(false);
  struct Case {
    QString routed;
    QString page;
  };
  const std::vector<Case> cases{{"Insights", "Insights"}, {"Models", "Models"}, {"models", "Models"}, {"Help", "Models"},
                                {"Transcribe", "Transcribe"}};
  for (const Case& route : cases) {
    notifications.postShowSettingsSection(route.routed);
    EXPECT_TRUE(waitForPage(route.page)) << route.routed.toStdString();
    EXPECT_EQ(controller->root().selectionName(), route.page);
  }
}

TEST_F(SettingsWindowTest, TheHistoryDestinationOpensTheDictationsTab) {
  store.setString(HistoryTabs::storageKey, "audio");
  controller->show(false);
  controller->root().navigate("history");
  EXPECT_TRUE(waitForPage("History"));
  EXPECT_EQ(store.stringValue(HistoryTabs::storageKey), "dictations");
}

TEST_F(SettingsWindowTest, ClickingARowSelectsItsSection) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  QQuickItem* row = item("sidebarRow-Snippets");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(waitForDrawnFrame());
  const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
  QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_TRUE(waitForPage("Snippets"));
}

// Without a tray (stock GNOME, sway) the tray menu's Quit is out of reach: the sidebar's Quit
// asks the application to quit.
// The title in the header of a page: that of the first screen frame in it.
QString screenTitle(QQuickItem* page) {
  if (!page) return QStringLiteral("<no page>");
  if (QString::fromLatin1(page->metaObject()->className()).startsWith(QLatin1String("VornScreen")))
    return page->property("title").toString();
  for (QQuickItem* child : page->childItems()) {
    if (const QString title = screenTitle(child); title != QLatin1String("<no page>")) return title;
  }
  return QStringLiteral("<no page>");
}

// A click hands the page's building to the frames after it: the click returns before the page is
// there, the sidebar has moved at once, and the page before it stays in view, with its own
// header, until the new one is complete and takes its place. The page is built here only when the
// test says, a millisecond at a time with a frame drawn between: a page the window's own turns
// could build whole in the click's pass of the loop (a small one on a quick machine) is still
// seen being built.
TEST_F(SettingsWindowTest, AClickedSectionsPageIsBuiltAfterTheClickWhileThePageBeforeStays) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  ASSERT_TRUE(waitForPage("General"));
  QQuickItem* column = item("settingsPage");
  ASSERT_NE(qmlEngine(column)->incubationController(), nullptr) << "nothing would build a page a little each frame";
  for (const char* name : {"Insights", "Personalisation", "Dictation", "Snippets"}) {
    SCOPED_TRACE(name);
    const QString section = QString::fromLatin1(name);
    const QString before = column->property("section").toString();
    ASSERT_TRUE(waitForDrawnFrame());
    QQuickItem* row = item(QStringLiteral("sidebarRow-") + section);
    ASSERT_NE(row, nullptr);
    const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    {
      SteppedBuilding building(qmlEngine(column));
      QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre);
      EXPECT_EQ(controller->root().selectionName(), section) << "the sidebar follows the click at once";
      ASSERT_EQ(shownPage(section), nullptr) << "the click waited for the whole page";
      EXPECT_TRUE(column->property("entering").toBool()) << "a click would land on a page about to move";
      // Until the page shows: a page loaded by its address begins to build once its slot is complete.
      int frames = 0;
      for (; frames < 100'000 && !shownPage(section); ++frames) {
        QQuickItem* previous = shownPage(before);
        ASSERT_NE(previous, nullptr) << "the page before went out of view before the new one was there";
        ASSERT_TRUE(previous->isVisible());
        ASSERT_EQ(screenTitle(previous), before);
        if (building.incubatingObjectCount() > 0) building.slice();
        ASSERT_TRUE(waitForDrawnFrame());
      }
      ASSERT_NE(shownPage(section), nullptr) << "the page never showed";
      EXPECT_GT(frames, 0);
    }

    EXPECT_EQ(screenTitle(column->property("item").value<QQuickItem*>()), section);
    EXPECT_TRUE(column->property("item").value<QQuickItem*>()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("sectionPage-") + before) == nullptr; }, 30'000))
        << "the page before is never let go";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !column->property("entering").toBool(); }, 30'000));
    EXPECT_DOUBLE_EQ(column->opacity(), 1.0);
    // A page built a little each frame has its repeated items after their count: the selection
    // of its tab strip still stands on the selected tab.
    if (QQuickItem* tabs = item("personalTabs"); tabs && section == QLatin1String("Personalisation")) {
      QQuickItem* selection = findItem(tabs, "tabStripSelection");
      ASSERT_NE(selection, nullptr);
      EXPECT_TRUE(selection->isVisible()) << "the tab strip shows no selected tab";
      EXPECT_GT(selection->width(), 0.0);
    }
  }
}

// A page built a little each frame is laid out at its width from the first frame that holds any of
// it. Sized by anchors, which hold only once a page is complete, a page was laid out at no width
// all the while it was built, its cards measured at none and again at their width, and the
// Insights cards' layouts could give up on a polish loop.
TEST_F(SettingsWindowTest, APageBeingBuiltIsLaidOutAtItsWidthFromItsFirstFrame) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  ASSERT_TRUE(waitForPage("General"));
  // Once the first page is drawn, the page column has the width it keeps.
  ASSERT_TRUE(waitForDrawnFrame());
  QQuickItem* column = item("settingsPage");
  for (const char* name : {"Models", "Insights", "Keyboard", "Personalisation", "Dictation", "History", "About"}) {
    SCOPED_TRACE(name);
    const QString section = QString::fromLatin1(name);
    std::vector<qreal> widths;
    {
      SteppedBuilding building(qmlEngine(column));
      controller->root().select(section);
      // Until the page shows: a page loaded by its address begins to build once its slot is complete.
      for (int step = 0; step < 100'000 && !shownPage(section); ++step) {
        if (building.incubatingObjectCount() > 0) building.slice();
        ASSERT_TRUE(waitForDrawnFrame());
        QQuickItem* built = findItem(column, QStringLiteral("sectionPage-") + section);
        // Made but not yet bound, the body has no width at all; once bound it has its own.
        QQuickItem* body = built ? findItem(built, QStringLiteral("screenBody")) : nullptr;
        if (body && body->width() != 0) widths.push_back(body->width());
      }
    }
    ASSERT_NE(shownPage(section), nullptr) << "the page never showed";
    ASSERT_TRUE(waitForDrawnFrame());
    QQuickItem* body = findItem(shownPage(section), QStringLiteral("screenBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->width(), 0.0);
    ASSERT_FALSE(widths.empty()) << "the page was never laid out while it was built";
    for (const qreal width : widths) EXPECT_EQ(width, body->width()) << "a frame laid the page out at another width";
  }
}

// A page built in many small steps is laid out as one built at once: its header's button stands
// centred in the header beside the title. Qt's layouts can miss a late size change of an item
// they already measured, and a page built in steps gives its parts their sizes in another order
// than one built at once: the button came out hanging down over the first card, for good.
TEST_F(SettingsWindowTest, APageBuiltInSmallStepsIsLaidOutAsOneBuiltAtOnce) {
  struct Case {
    const char* section;
    const char* accessory;
  };
  const Case cases[] = {{"Permissions", "refreshStatus"}, {"Snippets", "addSnippet"}};
  // The pages' own models: without one a page shows only its frame, with no button.
  settingstest::Rig rig;
  PermissionsScreen permissions(rig.make());
  InMemorySettingsStore identity;
  SnippetsViewModel library(identity);
  SnippetsPage::Services services;
  services.installedApps = [] { return QList<SnippetAppChoice>{}; };
  pellumar::testing::setInert(services.chooseImportFile, services.chooseExportFile);
  SnippetsPage snippets(library, std::move(services));
  controller->root().setPages(nullptr, &permissions);
  controller->root().setSnippetsPage(&snippets);
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  ASSERT_TRUE(waitForPage("General"));
  QQuickItem* column = item("settingsPage");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    const QString section = QString::fromLatin1(c.section);
    // A millisecond's building, then a drawn frame, which measures what stands of the page.
    {
      SteppedBuilding building(qmlEngine(column));
      controller->root().select(section);
      for (int step = 0; step < 100'000 && building.incubatingObjectCount() > 0; ++step) {
        building.slice();
        ASSERT_TRUE(waitForDrawnFrame());
      }
      ASSERT_EQ(building.incubatingObjectCount(), 0) << "the page never finished building";
    }
    ASSERT_TRUE(waitForPage(section));
    ASSERT_TRUE(waitForDrawnFrame());
    QQuickItem* button = findItem(shownPage(section), QString::fromLatin1(c.accessory));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // The button stands in the header's accessory slot, which stands in the header's bar.
    QQuickItem* headerBar = button->parentItem()->parentItem();
    const qreal buttonCentre = button->mapToScene(QPointF(0, button->height() / 2)).y();
    const qreal barCentre = headerBar->mapToScene(QPointF(0, headerBar->height() / 2)).y();
    EXPECT_NEAR(buttonCentre, barCentre, 1.0) << "the header's button is off its centre";
    EXPECT_GE(headerBar->height(), button->height()) << "the header leaves no room for its button";
    EXPECT_EQ(button->parentItem()->height(), button->height()) << "the slot never took its button's size";
  }
  // The window goes before the pages' models it shows.
  controller.reset();
}

// A second click before the first section's page is complete ends on the second section: the
// first one's page never takes the front, and a click back to the page in view keeps it. The
// second click comes at once, or once the first page has begun to build (its root stands,
// unseen, in the window), as a click between two of the frames that build it.
TEST_F(SettingsWindowTest, TwoQuickClicksEndOnTheSecondSection) {
  struct Case {
    const char* first;
    const char* second;
    bool whileBuilding;
  };
  const Case cases[] = {{"Insights", "Snippets", true},  {"Personalisation", "Dictation", true},
                        {"Dictation", "Keyboard", false}, {"Insights", "General", true},
                        {"Models", "Insights", false},    {"Personalisation", "General", false}};
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second + (c.whileBuilding ? " while it builds" : " at once"));
    const QString first = QString::fromLatin1(c.first);
    const QString second = QString::fromLatin1(c.second);
    controller->root().select(QStringLiteral("General"));
    ASSERT_TRUE(waitForPage("General"));
    QQuickItem* column = item("settingsPage");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !column->property("entering").toBool(); }, 30'000));
    QQuickItem* general = shownPage("General");
    QSignalSpy shown(column, SIGNAL(sectionChanged()));
    if (c.whileBuilding) {
      bool begun = false;
      {
        SteppedBuilding building(qmlEngine(column));
        controller->root().select(first);
        for (int step = 0; step < 100'000 && !begun; ++step) {
          building.step();
          begun = item(QStringLiteral("sectionPage-") + first) != nullptr;
        }
      }
      ASSERT_TRUE(begun) << "the first page never began to build";
    } else {
      controller->root().select(first);
    }
    ASSERT_EQ(shownPage(first), nullptr) << "the first page was complete before the second click";
    controller->root().select(second);

    ASSERT_TRUE(waitForPage(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !column->property("entering").toBool(); }, 30'000));
    EXPECT_EQ(controller->root().selectionName(), second);
    EXPECT_EQ(column->property("section").toString(), second);
    EXPECT_EQ(screenTitle(column->property("item").value<QQuickItem*>()), second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("sectionPage-") + first) == nullptr; }, 30'000))
        << "the first section's page is left in the window";
    if (second == QLatin1String("General")) {
      EXPECT_EQ(shownPage("General"), general) << "back to the page in view, it is kept as it was";
      EXPECT_EQ(shown.count(), 0);
    } else {
      EXPECT_EQ(shown.count(), 1) << "the first section's page took the front on the way";
    }
  }
}

TEST_F(SettingsWindowTest, TheSidebarsQuitAsksTheApplicationToQuit) {
  int quits = 0;
  QObject::connect(&controller->root(), &SettingsRootModel::quitRequested, [&] { ++quits; });
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  QQuickItem* quit = item("quitButton");
  ASSERT_NE(quit, nullptr);
  ASSERT_TRUE(quit->isVisible());
  ASSERT_TRUE(waitForDrawnFrame());
  const QPoint centre = quit->mapToScene(QPointF(quit->width() / 2, quit->height() / 2)).toPoint();
  QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 5000));
}

TEST_F(SettingsWindowTest, TheOpenSectionKeyChoosesTheFirstPage) {
  store.setString(SettingsRootModel::openSectionKey, "Keyboard");
  controller->show(false);
  EXPECT_TRUE(waitForPage("Keyboard"));
}

TEST_F(SettingsWindowTest, ADictationFinishedWhileHiddenReloadsOnceWhenShownAndNotBefore) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  settle();
  counts = {};
  controller->dictationDataChanged();
  settle();
  EXPECT_EQ(reloads(), 1) << "seen: reloaded at once";

  controller->window()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->presence().isOnScreen(); }, 30'000));
  counts = {};
  controller->dictationDataChanged();
  controller->dictationDataChanged();
  settle();
  EXPECT_EQ(reloads(), 0) << "hidden: nothing reloads";
  EXPECT_TRUE(controller->dictationDataIsStale());

  controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  settle();
  EXPECT_EQ(counts.history, 1);
  EXPECT_EQ(counts.insights, 1);
  EXPECT_EQ(counts.voiceProfile, 1);
  EXPECT_FALSE(controller->dictationDataIsStale());
}

TEST_F(SettingsWindowTest, AMinimisedWindowIsNotOnScreenAndReloadsWhenRestored) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  controller->window()->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->presence().isOnScreen(); }, 30'000));
  settle();
  counts = {};
  controller->dictationDataChanged();
  settle();
  EXPECT_EQ(reloads(), 0);
  controller->window()->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  settle();
  EXPECT_EQ(reloads(), 1);
}

TEST_F(SettingsWindowTest, ShowingAMinimisedWindowBringsItBack) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  controller->window()->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->presence().isOnScreen(); }, 30'000));
  controller->show(false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  EXPECT_FALSE(controller->window()->windowStates().testFlag(Qt::WindowMinimized));
}

TEST_F(SettingsWindowTest, PresenceAnnouncesOnlyChangesOfVisibility) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  std::vector<bool> announced;
  // The listener goes with the test's body: the window still announces its end afterwards.
  QObject listener;
  QObject::connect(&controller->presence(), &WindowPresence::isOnScreenChanged, &listener,
                   [&](bool onScreen) { announced.push_back(onScreen); });
  // Exposures that change nothing announce nothing.
  controller->window()->requestUpdate();
  controller->window()->resize(controller->window()->size() + QSize(10, 10));
  settle();
  EXPECT_TRUE(announced.empty());
  controller->window()->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !announced.empty(); }, 30'000));
  controller->window()->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return announced.size() >= 2; }, 30'000));
  settle();
  EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}

TEST(WindowPresence, AWindowCountsOnlyWhenVisibleNotMinimisedAndExposed) {
  EXPECT_TRUE(WindowPresence::counts(true, Qt::WindowNoState, true));
  EXPECT_TRUE(WindowPresence::counts(true, Qt::WindowMaximized, true));
  EXPECT_FALSE(WindowPresence::counts(false, Qt::WindowNoState, true));
  EXPECT_FALSE(WindowPresence::counts(true, Qt::WindowMinimized, true));
  EXPECT_FALSE(WindowPresence::counts(true, Qt::WindowNoState, false));
  // Untracked, nothing is on screen.
  WindowPresence presence;
  EXPECT_FALSE(presence.isOnScreen());
}

TEST_F(SettingsWindowTest, ClosingEndsThePermissionWatchAndAnyCapture) {
  controller->show(false);
  EXPECT_EQ(counts.permissionWatchBegun, 1);
  controller->window()->close();
  settle();
  EXPECT_EQ(counts.permissionWatchEnded, 1);
  EXPECT_EQ(counts.capturesCancelled, 1);
}

// At quit the window goes with the controller: what the window reports while it is destroyed is
// no close, and no hook runs against an application that is itself going away.
TEST_F(SettingsWindowTest, DestroyingTheControllerWithItsWindowOpenReportsNoClose) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->window()->isVisible(); }, 30'000));
  controller.reset();
  EXPECT_EQ(counts.permissionWatchEnded, 0);
  EXPECT_EQ(counts.capturesCancelled, 0);
}

TEST_F(SettingsWindowTest, TheFirstShowFitsTheWindowInsideItsScreen) {
  controller->show(false);
  QQuickWindow* window = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QRect usable = window->screen()->availableGeometry().adjusted(12, 12, -12, -12);
  // Once mapped, with the frame known.
  EXPECT_TRUE(QTest::qWaitFor([&] { return usable.contains(window->frameGeometry()); }, 30'000))
      << "frame outside the screen: " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
      << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in " << usable.width() << "x"
      << usable.height();
  EXPECT_EQ(window->minimumSize(), controller->layout().minimumContentSize());
  EXPECT_LE(controller->layout().minimumContentSize().width(), 900);
  EXPECT_LE(controller->layout().minimumContentSize().height(), 640);
  controller->setOnboardingPresented(true);
  EXPECT_LE(controller->layout().minimumContentSize().height(), 360);
}

// A tiling desktop (sway) sizes the window itself, below its minimum too: the page then keeps the
// width the minimum leaves it and scrolls sideways, its far edge reachable, while the sidebar
// keeps its own; at the minimum the page fills what there is and nothing scrolls.
TEST_F(SettingsWindowTest, APageNarrowerThanItsMinimumScrollsSidewaysAndOnlyThen) {
  controller->show(false);
  QQuickWindow* window = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(waitForPage(QStringLiteral("General")));
  // Placed once it is on the screen (a queued fit, which sets the minimum again): sized after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  settle();
  const int minimum = controller->layout().minimumContentSize().width();
  QQuickItem* room = item(QStringLiteral("settingsPageRoom"));
  ASSERT_NE(room, nullptr);
  QQuickItem* bar = item(QStringLiteral("settingsPageScrollBar"));
  ASSERT_NE(bar, nullptr);
  const struct {
    const char* what;
    int width;
    bool scrolls;
  } cases[] = {
      {"at its minimum", minimum, false},
      {"beside a terminal", 640, true},
      {"a little narrower", minimum - 10, true},
      {"back at its minimum", minimum, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As a tiling desktop does, whatever the window asks for.
    window->setMinimumSize(QSize(1, 1));
    window->resize(c.width, 560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->contentItem()->width() == c.width; }, 30'000));
    ASSERT_TRUE(waitForDrawnFrame());
    EXPECT_EQ(room->property("scrolls").toBool(), c.scrolls);
    EXPECT_EQ(room->property("interactive").toBool(), c.scrolls);
    EXPECT_EQ(bar->isVisible(), c.scrolls);
    const QPointF roomLeft = room->mapToScene(QPointF(0, 0));
    EXPECT_EQ(roomLeft.x(), 233) << "the sidebar and its hairline keep their width";
    EXPECT_EQ(roomLeft.x() + room->width(), c.width) << "the room ends at the window's edge";
    QQuickItem* page = item(QStringLiteral("sectionPage-General"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), std::max<double>(c.width, minimum) - 233);
    // Scrolled to its end, the page's far edge is at the window's.
    room->setProperty("contentX", room->property("contentWidth").toDouble() - room->width());
    EXPECT_EQ(page->mapToScene(QPointF(page->width(), 0)).x(), c.width);
    EXPECT_EQ(room->property("contentX").toDouble() > 0, c.scrolls);
  }
  EXPECT_EQ(room->property("contentX").toDouble(), 0) << "widened again, the page is left scrolled";
}

// On sway the window is tiled: beside another window on a screen 1280 wide, it takes the tile's
// 640 (Qt's Wayland client held it at its minimum, and sway cropped it at the tile's edge), and
// the page scrolls sideways in it. Run by SettingsWindow.TiledOnSway on a headless sway of its own.
TEST_F(SettingsWindowTest, ATiledWindowNarrowerThanItsMinimumTakesTheTilesWidth) {
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || qEnvironmentVariableIsEmpty("SWAYSOCK"))
    GTEST_SKIP() << "runs on sway only";
  QProcess swaymsg;
  swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("output * mode 1280x800")});
  ASSERT_TRUE(swaymsg.waitForFinished(30'000));
  ASSERT_EQ(swaymsg.exitCode(), 0) << swaymsg.readAllStandardError().toStdString();
  controller->show(false);
  QQuickWindow* window = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(waitForPage(QStringLiteral("General")));
  // The terminal beside it.
  QQuickView beside;
  beside.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&beside));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->width() == 640; }, 30'000))
      << "the window stays " << window->width() << " wide in a tile 640 wide";
  QQuickItem* room = item(QStringLiteral("settingsPageRoom"));
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return room->property("scrolls").toBool(); }, 30'000));
  ASSERT_TRUE(waitForDrawnFrame());
  EXPECT_EQ(room->mapToScene(QPointF(room->width(), 0)).x(), 640) << "the page area runs past the window's edge";
}

// The first run ends in the same window, which grows to the settings' size where it stands: its
// frame, title bar included, stays inside the screen (under a window manager the title bar was
// placed above the screen's top edge).
TEST_F(SettingsWindowTest, FinishingTheFirstRunKeepsTheFrameOnScreen) {
  controller->setOnboardingPresented(true);
  controller->show(false);
  QQuickWindow* window = controller->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QRect usable = window->screen()->availableGeometry().adjusted(12, 12, -12, -12);
  const auto described = [&] {
    const QRect frame = window->frameGeometry();
    return QStringLiteral("frame %1,%2 %3x%4 in %5,%6 %7x%8")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
        .arg(usable.x()).arg(usable.y()).arg(usable.width()).arg(usable.height()).toStdString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return usable.contains(window->frameGeometry()); }, 30'000)) << described();
  // Left a little above the usable area (as the window manager's first placement can leave it),
  // so that the fit at the end of the first run moves it down into it.
  const int aboveTop = usable.top() - 8;
  window->setPosition(window->geometry().left(), aboveTop + window->frameMargins().top());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry().top() == aboveTop; }, 30'000)) << described();
  controller->setOnboardingPresented(false);
  // Settled: the same frame twice in a row, a while apart.
  QRect last;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const QRect now = window->frameGeometry();
        const bool settled = now == last && window->height() >= controller->layout().minimumContentSize().height();
        last = now;
        return settled;
      },
      30'000));
  // The window manager may apply the size and the place apart: what is waited for is the end.
  EXPECT_TRUE(QTest::qWaitFor([&] { return usable.contains(window->frameGeometry()); }, 30'000)) << described();
  EXPECT_GE(window->geometry().top() - window->frameMargins().top(), usable.top()) << described();
}

TEST_F(SettingsWindowTest, ClosingDuringTheLaunchAnimationLeavesTheWindowOpaque) {
  controller->show(true);
  QQuickWindow* window = controller->window();
  ASSERT_NE(window, nullptr);
  EXPECT_LT(window->opacity(), 1.0);
  window->close();
  settle();
  EXPECT_DOUBLE_EQ(window->opacity(), 1.0);
  controller->show(false);
  EXPECT_DOUBLE_EQ(window->opacity(), 1.0);
  // A launch show ends fully opaque.
  window->close();
  controller->show(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->opacity() == 1.0; }, 30'000));
}

TEST_F(SettingsWindowTest, UnderReduceMotionTheLaunchShowHasNoFade) {
  accessibility().setReduceMotion(true);
  controller->show(true);
  ASSERT_NE(controller->window(), nullptr);
  EXPECT_DOUBLE_EQ(controller->window()->opacity(), 1.0);
  accessibility().setReduceMotion(false);
}

// The Models page as the window shows it: the texts of its states, and a row's button reaching
// the page model.
class ModelsPageWindowTest : public SettingsWindowTest {
 protected:
  ModelsPageWindowTest() {
    ModelsPageModel::Actions actions;
    actions.selectEngine = [this](const QString& id) { chosen.push_back(id); };
    actions.cancelDownload = [this](const QString& id) { cancelled.push_back(id); };
    pellumar::testing::setInert(actions.refresh, actions.setLanguageProfile);
    controller->useModelsPage(std::make_unique<ModelsPageModel>(store, std::move(actions)));
    inputs.whisperModels = VerifiedModelCatalog::allModels();
    inputs.engines = VerifiedEngineCatalog::engines();
    controller->modelsPage()->setInputs(inputs);
  }

  bool openModels() {
    controller->show(false);
    if (!QTest::qWaitForWindowExposed(controller->window())) return false;
    notifications.postShowSettingsSection(QStringLiteral("Models"));
    if (!waitForPage("Models")) return false;
    // The page shows at once and builds its voice and formatting lists after it has drawn.
    return QTest::qWaitFor([&] { return item(QStringLiteral("sectionPage-Models"))->property("listsShown").toBool(); },
                           30'000);
  }
  // The visible texts under an item, in order.
  static QStringList texts(QQuickItem* item) {
    QStringList found;
    if (!item || !item->isVisible()) return found;
    if (item->inherits("QQuickText")) found << item->property("text").toString();
    for (QQuickItem* child : item->childItems()) found << texts(child);
    return found;
  }
  void click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  }

  ModelsPageInputs inputs;
  std::vector<QString> chosen;
  std::vector<QString> cancelled;
};

TEST_F(ModelsPageWindowTest, NothingInstalledOffersTheModelsThatRunHere) {
  ASSERT_TRUE(openModels());
  settle();
  EXPECT_TRUE(texts(item("activeEngineSection"))
                  .contains("No voice model is ready for this language yet. Download one below."));
  const QStringList voice = texts(item("voiceModels"));
  EXPECT_TRUE(voice.contains("Available to download"));
  EXPECT_TRUE(voice.contains("Not supported on this computer"));
  EXPECT_FALSE(voice.contains("On this computer"));
  EXPECT_TRUE(voice.contains("NVIDIA Parakeet TDT 0.6B V3 is not supported on this computer."));
  // An engine that cannot run here offers no Download.
  QQuickItem* parakeet = item(QStringLiteral("modelRow-") + EngineIdentifiers::parakeetTDTv3);
  ASSERT_NE(parakeet, nullptr);
  EXPECT_FALSE(findItem(parakeet, "modelRowAction")->isVisible());
  EXPECT_TRUE(texts(findItem(parakeet, "modelRowState")).contains("Not supported"));
  EXPECT_FALSE(item("modelsErrorBanner")->isVisible());

  QQuickItem* small = item(QStringLiteral("modelRow-") + EngineIdentifiers::whisperSmall);
  ASSERT_NE(small, nullptr);
  QQuickItem* download = findItem(small, "modelRowAction");
  EXPECT_EQ(download->property("text").toString(), "Download");
  click(download);
  EXPECT_EQ(chosen, std::vector<QString>{EngineIdentifiers::whisperSmall});
}

// The page and its lists, a row for each model of the catalogue, are built in short turns of the
// main loop with the loop's other work between them: the window's engine builds with the settings
// window's own turns, the page takes several of them, and a timer due at every pass of the loop
// fires between each two.
TEST_F(ModelsPageWindowTest, ThePageAndItsListsAreBuiltInShortTurnsWithTheLoopsWorkBetweenThem) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  ASSERT_TRUE(waitForPage("General"));
  auto* turns = dynamic_cast<PageIncubation*>(qmlEngine(item("settingsPage"))->incubationController());
  ASSERT_NE(turns, nullptr) << "the window's own building, 10 ms at a time, builds the pages";
  EXPECT_LT(turns->turn(), std::chrono::milliseconds(8)) << "a turn takes half a frame or more";
  ASSERT_TRUE(waitForDrawnFrame());
  int passes = 0;
  QTimer everyPass;
  everyPass.setInterval(0);
  QObject::connect(&everyPass, &QTimer::timeout, [&] { ++passes; });
  const int turnsBefore = turns->turnsTaken();
  everyPass.start();
  controller->root().select(QStringLiteral("Models"));
  ASSERT_TRUE(waitForPage("Models"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("sectionPage-Models"))->property("listsShown").toBool(); },
                              30'000));
  everyPass.stop();
  const int taken = turns->turnsTaken() - turnsBefore;
  EXPECT_GT(taken, 2) << "the page and its lists were built in one or two turns";
  EXPECT_GE(passes, taken - 1) << "turns followed each other with nothing else between them";
  EXPECT_NE(item(QStringLiteral("modelRow-") + EngineIdentifiers::whisperSmall), nullptr);
}

// Leaving the Models page lets go of its lists, a row for each model of the catalogue, a pass of
// the loop before the rest of the page: destroyed whole, the page held the main thread for 20 ms
// and more. Both are gone in the end.
TEST_F(ModelsPageWindowTest, LeavingThePageLetsGoOfItsListsBeforeTheRest) {
  ASSERT_TRUE(openModels());
  QPointer<QQuickItem> page = item(QStringLiteral("sectionPage-Models"));
  QPointer<QQuickItem> lists = item("voiceModels");
  ASSERT_NE(lists, nullptr);
  // The passes of the loop, counted by a timer due at every one.
  int passes = 0;
  QTimer everyPass;
  everyPass.setInterval(0);
  QObject::connect(&everyPass, &QTimer::timeout, [&] { ++passes; });
  int listsWentAt = -1;
  int pageWentAt = -1;
  QObject::connect(lists, &QObject::destroyed, [&] { listsWentAt = passes; });
  QObject::connect(page, &QObject::destroyed, [&] { pageWentAt = passes; });
  everyPass.start();
  controller->root().select(QStringLiteral("General"));
  ASSERT_TRUE(waitForPage("General"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull() && lists.isNull(); }, 30'000)) << "the Models page is never let go";
  everyPass.stop();
  EXPECT_GT(pageWentAt, listsWentAt) << "the page and its lists went in the same pass of the loop";
}

// A click on the section draws the page at once: its lists, a row for each model of the
// catalogue, are built after it, and then hold every row.
TEST_F(ModelsPageWindowTest, ThePageShowsAtOnceAndItsListsFollow) {
  controller->show(false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
  // What the page holds at the moment it comes into view, in place of the page before.
  struct AtShow {
    bool seen = false;
    bool language = false;
    bool memory = false;
    bool listsShown = true;
    bool voiceModels = true;
  } atShow;
  QQuickItem* column = item("settingsPage");
  ASSERT_NE(column, nullptr);
  for (QQuickItem* slot : column->childItems()) {
    QObject::connect(slot, &QQuickItem::visibleChanged, slot, [&, slot] {
      QQuickItem* shown = findItem(slot, QStringLiteral("sectionPage-Models"));
      if (!slot->isVisible() || !shown || atShow.seen) return;
      atShow = {true, findItem(shown, "languageSection") != nullptr, findItem(shown, "memoryPicker") != nullptr,
                shown->property("listsShown").toBool(), findItem(shown, "voiceModels") != nullptr};
    });
  }
  controller->root().select(QStringLiteral("Models"));
  ASSERT_TRUE(waitForPage("Models"));
  QQuickItem* page = item(QStringLiteral("sectionPage-Models"));
  ASSERT_TRUE(atShow.seen) << "the page came into view unseen";
  EXPECT_TRUE(atShow.language);
  EXPECT_TRUE(atShow.memory);
  EXPECT_FALSE(atShow.listsShown) << "the page waited for its lists";
  EXPECT_FALSE(atShow.voiceModels);

  ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("listsShown").toBool(); }, 30'000));
  EXPECT_TRUE(texts(item("voiceModels")).contains("Available to download"));
  EXPECT_NE(item(QStringLiteral("modelRow-") + EngineIdentifiers::whisperSmall), nullptr);
  EXPECT_NE(item(QStringLiteral("modelRow-") + EngineIdentifiers::parakeetTDTv3), nullptr);
  EXPECT_NE(item("formattingModels"), nullptr);
}

TEST_F(ModelsPageWindowTest, ADownloadShowsItsProgressAndCancels) {
  ASSERT_TRUE(openModels());
  inputs.downloads[EngineIdentifiers::whisperSmall] = {0.42, false, false};
  controller->modelsPage()->setInputs(inputs);
  settle();
  QQuickItem* small = item(QStringLiteral("modelRow-") + EngineIdentifiers::whisperSmall);
  ASSERT_NE(small, nullptr);
  QQuickItem* progress = findItem(small, "modelRowProgress");
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_DOUBLE_EQ(progress->property("value").toDouble(), 0.42);
  EXPECT_FALSE(texts(small).contains("Preparing for this computer\u2026 This takes up to a minute, once."));

  // The last stage: the bar stands full and the row says what it waits for.
  inputs.downloads[EngineIdentifiers::whisperSmall] = {1.0, false, true};
  controller->modelsPage()->setInputs(inputs);
  settle();
  EXPECT_DOUBLE_EQ(findItem(small, "modelRowProgress")->property("value").toDouble(), 1.0);
  EXPECT_TRUE(texts(small).contains("Preparing for this computer\u2026 This takes up to a minute, once."));
  QQuickItem* cancel = findItem(small, "modelRowAction");
  EXPECT_EQ(cancel->property("text").toString(), "Cancel");
  click(cancel);
  EXPECT_EQ(cancelled, std::vector<QString>{EngineIdentifiers::whisperSmall});
}

TEST_F(ModelsPageWindowTest, TheModelInUseAndAnErrorWithItsText) {
  ASSERT_TRUE(openModels());
  inputs.installedModelIDs = {EngineIdentifiers::whisperSmall, EngineIdentifiers::whisperLargeV3Turbo};
  inputs.activeEngineID = EngineIdentifiers::whisperSmall;
  inputs.errorMessage = QStringLiteral("The download was cut off. Try again.");
  controller->modelsPage()->setInputs(inputs);
  settle();
  const QStringList active = texts(item("activeEngineSection"));
  EXPECT_TRUE(active.contains("Whisper Small"));
  EXPECT_TRUE(active.contains("Active"));
  EXPECT_TRUE(active.contains("Accuracy"));
  EXPECT_FALSE(active.contains("No voice model is ready for this language yet. Download one below."));
  const QStringList voice = texts(item("voiceModels"));
  EXPECT_TRUE(voice.contains("1 on this computer"));
  EXPECT_TRUE(voice.contains("On this computer"));
  EXPECT_EQ(findItem(item(QStringLiteral("modelRow-") + EngineIdentifiers::whisperLargeV3Turbo), "modelRowAction")
                ->property("text")
                .toString(),
            "Use");
  QQuickItem* banner = item("modelsErrorBanner");
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(banner->property("text").toString(), "The download was cut off. Try again.");
}

TEST_F(ModelsPageWindowTest, TheMemoryPickerFollowsTheSettingAfterAPick) {
  ASSERT_TRUE(openModels());
  settle();
  QQuickItem* picker = item("memoryPicker");
  ASSERT_NE(picker, nullptr);
  // What a click on an option of the menu does: an assignment, which ends a binding.
  QQmlProperty::write(picker, QStringLiteral("selection"), QStringLiteral("lowest"));
  settle();
  EXPECT_EQ(controller->modelsPage()->memoryMode(), "lowest");
  // A change made after the pick, not through this picker, still shows.
  controller->modelsPage()->setMemoryMode(QStringLiteral("fastest"));
  settle();
  EXPECT_EQ(picker->property("selection").toString(), "fastest");
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
