// The Formatting page in the settings window: what its controls hand to the page model, and what
// they leave alone.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "InertWindowHooks.h"
#include "../../settings/InertSettingsCallbacks.h"
#include "DesignSystem.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "screens/formatting/FormattingPageModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

// Drives the real QML page by clicks, invoked signals and property changes, then checks both what
// the settings store holds and what the controls show. The fixture puts the store, the settings
// model, the page model and the window controller together for each test, and showPage() has to
// succeed before item() can find a control. Tests change `installed` or the store behind the page
// and then tell the page model to read it again, which separates what is shown from what is saved.
// The QML plugins are linked statically, so they have to be imported here for the page to load.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;

// Each test gets a fresh fixture, so a level, tone or model stored by one test is not there for
// the next.
class FormattingPageWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because VornTokens is given its address and goes on using it after this function has
    // returned.
    static platform::FakeDisplayAccessibility accessibility;
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
  }

  void SetUp() override {
    SettingsViewModel::Services services;
    services.defaults = defaults;
    // Both services share one store, so a test can read through `defaults` whatever the page or
    // the settings model wrote.
    services.standardStore = defaults;
    settings = std::make_unique<SettingsViewModel>(std::move(services), SettingsViewModel::Initial{},
                                                   settingstest::inertCallbacks());
    FormattingPageModel::Sources sources;
    // Reads the fixture's set at each call, so a test can assign `installed` at any time; the menu
    // follows once refreshInstalled() is called.
    sources.installedChoices = [this] { return installed; };
    sources.unsupportedReason = [](VornPolishModelChoice) { return QString(); };
    sources.textModelBytes = [] { return std::optional<qint64>(); };
    controller = std::make_unique<SettingsWindowController>(*defaults, notifications, windowtest::inertWindowHooks());
    controller->useFormattingPage(std::make_unique<FormattingPageModel>(*defaults, *settings, std::move(sources)));
  }
  void TearDown() override {
    // The window goes first, while the settings and the store it shows still exist. The events it
    // leaves queued are then handled before the fixture's members are destroyed.
    controller.reset();
    QCoreApplication::processEvents();
  }

  // Searches afresh at each call and gives null when there is no window or no such item. A pointer
  // from an earlier call should not be kept across a change of page, because the page's items are
  // taken down.
  QQuickItem* item(const QString& name) {
    return controller->window() ? testing::findItem(controller->window()->contentItem(), name) : nullptr;
  }
  // May be called again to come back from another section. It returns false when the page has not
  // appeared in time, so tests assert it before they look for controls.
  bool showPage() {
    controller->show(false);
    notifications.postShowSettingsSection(QStringLiteral("Personalisation"));
    // Built a little each frame, the page shows once it is complete.
    return testing::waitForSection(controller->window(), QStringLiteral("Personalisation")) &&
           QTest::qWaitFor([&] { return item(QStringLiteral("formattingScreen")) != nullptr; }, 30'000);
  }
  FormattingPageModel& page() { return *controller->formattingPage(); }

  // The order counts: the controller and the page model it holds refer to the store, the
  // notifications and the settings, so it is declared last and destroyed first.
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  FormattingModelChoices::Installed installed;
  SettingsNotifications notifications;
  std::unique_ptr<SettingsViewModel> settings;
  std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(FormattingPageWindowTest, PressingALevelCardStoresItsLevel) {
  ASSERT_TRUE(showPage());
  QQuickItem* verbatim = item(QStringLiteral("levelCard-off"));
  ASSERT_NE(verbatim, nullptr);
  // The card must start unselected, or the wait after the click would pass without the click
  // having done anything.
  EXPECT_FALSE(verbatim->property("selected").toBool());
  // Mouse events are sent in window coordinates, so the card's own centre is mapped to the scene
  // first.
  const QPointF centre = verbatim->mapToScene(QPointF(verbatim->width() / 2, verbatim->height() / 2));
  QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
  EXPECT_TRUE(QTest::qWaitFor([&] { return verbatim->property("selected").toBool(); }, 30'000));
  EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), "off");
}

// A tiling desktop (sway) gives the window less than its minimum, 640 wide beside a terminal: the
// page keeps its width and scrolls sideways, and a card is still pressed where it is drawn, the
// one scrolled into view from past the window's edge included.
TEST_F(FormattingPageWindowTest, PressingALevelCardInASqueezedWindowStoresItsLevel) {
  ASSERT_TRUE(showPage());
  QQuickWindow* window = controller->window();
  // Placed once it is on the screen (a queued fit, which sets the minimum again): sized after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller->presence().isOnScreen(); }, 30'000));
  // Several rounds, because handling one queued event can queue another. A fit that ran after the
  // lines below would put the minimum size back and undo the squeeze.
  for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
  // The minimum has to come down before the resize, which it would otherwise hold above 640.
  window->setMinimumSize(QSize(1, 1));
  window->resize(640, 560);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->contentItem()->width() == 640; }, 30'000));
  QQuickItem* room = item(QStringLiteral("settingsPageRoom"));
  ASSERT_NE(room, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return room->property("scrolls").toBool(); }, 30'000));
  // Each press picks a level other than the one before, so the wait for `selected` needs a real
  // change. The last one also proves that a card can be pressed after scrolling back to the start.
  const struct {
    const char* mode;
    bool scrolledToTheEnd;
  } presses[] = {{"off", false}, {"smart", true}, {"clean", false}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.mode);
    // The furthest the page can scroll: a page 900 wide in a room of 600 would give 300.
    const double end = room->property("contentWidth").toDouble() - room->width();
    room->setProperty("contentX", press.scrolledToTheEnd ? end : 0.0);
    // The spy is made before the update is asked for, so the frame cannot be swapped unseen.
    // Waiting for it means the card's position is read after the scroll has been drawn.
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    ASSERT_TRUE(drawn.wait(30'000));
    QQuickItem* card = item(QStringLiteral("levelCard-") + QLatin1String(press.mode));
    ASSERT_NE(card, nullptr);
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    const QPointF roomCorner = room->mapToScene(QPointF(room->width(), room->height()));
    // A click past the room's right edge would land on nothing, so this stops the test with the
    // real cause instead of a wait that runs out.
    ASSERT_LT(centre.x(), roomCorner.x()) << "the card is not in view: the click would miss it";
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->property("selected").toBool(); }, 30'000));
    EXPECT_EQ(defaults->stringValue(TranscriptFormattingPreferences::preferenceKey), press.mode);
  }
}

// The menu's selection follows what is installed; only a pick is written.
TEST_F(FormattingPageWindowTest, TheModelMenuWritesOnlyWhatTheUserPicks) {
  // Saved while `installed` is still empty, so the first title shows the rules although a model is
  // the stored choice.
  VornPolishPreferences::save(C::vornPolishV32, *defaults);
  ASSERT_TRUE(showPage());
  QQuickItem* picker = item(QStringLiteral("formattingModelPicker"));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->property("currentTitle"), "Pellumar Rules");

  installed = {C::vornPolishV32, C::qwen3_1_7b};
  page().refreshInstalled();
  EXPECT_EQ(picker->property("currentTitle"), QStringLiteral("Velloc Morrin 1.0 \u00B7 Legacy"));
  // Takes the saved model away but leaves another one installed: the menu falls back to the rules
  // and does not move on to Qwen3 1.7B by itself.
  installed = {C::qwen3_1_7b};
  page().refreshInstalled();
  EXPECT_EQ(picker->property("currentTitle"), "Pellumar Rules");
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::vornPolishV32) << "a shown fallback is not written";

  // Raises the picker's own signal with the stored form of the choice, so the pop-up need not be
  // opened.
  QMetaObject::invokeMethod(picker, "picked", Q_ARG(QVariant, VornPolishModelChoices::toString(C::qwen3_1_7b)));
  EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::qwen3_1_7b);
  EXPECT_EQ(picker->property("currentTitle"), "Qwen3 1.7B");
}

// The menu's pick rewrites the rows it sits in; the menu goes on showing what was stored.
TEST_F(FormattingPageWindowTest, ATonePickedInItsMenuIsStoredAndShown) {
  ASSERT_TRUE(showPage());
  QQuickItem* email = item(QStringLiteral("tonePicker-email"));
  ASSERT_NE(email, nullptr);
  QMetaObject::invokeMethod(email, "picked", Q_ARG(QVariant, QStringLiteral("professional")));
  // Lets any rebuilding of the rows that the pick has queued take place before the title is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(defaults->stringValue(TranscriptTonePreferences::key(ToneContext::email)), "professional");
  EXPECT_EQ(email->property("currentTitle"), "Professional");
  // Stored elsewhere and read again when the page is shown: the menu follows the store.
  TranscriptTonePreferences::save(TranscriptTone::casual, ToneContext::email, *defaults);
  // Called directly in place of leaving the page and coming back; the store was changed behind the
  // model, which reads it again here.
  page().pageShown();
  EXPECT_EQ(item(QStringLiteral("tonePicker-email"))->property("currentTitle"), "Casual");
}

TEST_F(FormattingPageWindowTest, TheSwitchesAndTheSearchReachThePageModel) {
  ASSERT_TRUE(showPage());
  QQuickItem* spoken = item(QStringLiteral("spokenCommandsSwitch"));
  ASSERT_NE(spoken, nullptr);
  // The state is flipped before the signal is raised, so a handler that reads the switch finds the
  // new value.
  QMetaObject::invokeMethod(spoken, "toggle");
  QMetaObject::invokeMethod(spoken, "toggled");
  EXPECT_TRUE(LocalVoiceCommandPreferences::isEnabled(*defaults));
  EXPECT_TRUE(settings->voiceCommandsEnabled());

  QQuickItem* search = item(QStringLiteral("commandsSearch"));
  ASSERT_NE(search, nullptr);
  search->setProperty("text", QStringLiteral("xyz"));
  EXPECT_EQ(page().commandsQuery(), "xyz");
  QQuickItem* noMatch = item(QStringLiteral("noCommandsMatch"));
  ASSERT_NE(noMatch, nullptr);
  EXPECT_TRUE(noMatch->isVisible());

  // Another page and back: the search starts empty.
  notifications.postShowSettingsSection(QStringLiteral("General"));
  // Waits until the old page is gone; otherwise showPage() could find the former items and the
  // empty search would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("formattingScreen")) == nullptr; }, 30'000));
  ASSERT_TRUE(showPage());
  EXPECT_EQ(page().commandsQuery(), QString());
  EXPECT_EQ(item(QStringLiteral("commandsSearch"))->property("text"), QString());
}

// A translator that marks every text it is asked for, so a text the page shows unmarked never
// went through translation.
class MarkingTranslator : public QTranslator {
 public:
  // Context and plural count are ignored: any source text comes back between the marks, so "Tone"
  // becomes "«Tone»".
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return QStringLiteral("\u00AB") + QString::fromUtf8(sourceText) + QStringLiteral("\u00BB");
  }
  // A QTranslator with no file loaded calls itself empty, and installTranslator() returns false
  // for such a one, which would end the test at its first assertion.
  bool isEmpty() const override { return false; }
};

TEST_F(FormattingPageWindowTest, ThePagesOwnTextsAreTranslated) {
  MarkingTranslator translator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  // Kept in a variable and asserted further down, so that a page which fails to show still reaches
  // the removal of the translator.
  const bool shown = showPage();
  QStringList texts;
  if (shown) {
    // Walks the item tree with a list used as a stack. An item without one of the four properties
    // gives an invalid QVariant, which the type check skips.
    QList<QQuickItem*> pending{item(QStringLiteral("formattingScreen"))};
    while (!pending.isEmpty()) {
      QQuickItem* next = pending.takeLast();
      for (const char* name : {"title", "subtitle", "label", "placeholder"}) {
        const QVariant value = next->property(name);
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) texts << value.toString();
      }
      pending << next->childItems();
    }
  }
  QCoreApplication::removeTranslator(&translator);
  ASSERT_TRUE(shown);
  const QString marked = QStringLiteral("\u00AB%1\u00BB");
  for (const QString& text : {QStringLiteral("Formatting level"), QStringLiteral("Text formatting"),
                              QStringLiteral("\u201Cthinking emoji\u201D becomes \U0001F914, "
                                             "\u201Copen parenthesis\u201D becomes ("),
                              QStringLiteral("Spoken commands"), QStringLiteral("Commit on pause"),
                              QStringLiteral("Tone"), QStringLiteral("Search commands")}) {
    // Both checks are needed: a text used in two places could be marked in one and plain in the
    // other, and the first check alone would pass.
    EXPECT_TRUE(texts.contains(marked.arg(text))) << text.toStdString();
    EXPECT_FALSE(texts.contains(text)) << text.toStdString() << " is shown untranslated";
  }
}

}  // namespace
}  // namespace pellumar::app

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  // Each test closes its window, and that must not ask the application to quit while later tests
  // still need the event loop.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return RUN_ALL_TESTS();
}
