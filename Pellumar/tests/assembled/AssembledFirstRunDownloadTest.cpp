// The whole first run of the assembled application as a new user meets it: from a fresh home
// through every step, the speech model downloaded from the loopback hub on the engine step, the
// test dictation, and the first real dictation afterwards; and the same run with the hub out of
// reach, which ends in an application that says what is missing and where to get it.
#include <gtest/gtest.h>

#include <QMenu>
#include <QQuickWindow>
#include <QSystemTrayIcon>

#include "AssembledApplicationFixture.h"
#include "onboarding/OnboardingStubs.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

class AssembledFirstRunTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    // A desktop that has granted the microphone and the accessibility access.
    configureEdge = [](PellumarApplication::Platform& edge) {
      edge.settings.permissions = std::make_shared<testing::StubPermissions>();
    };
  }

  OnboardingScreenModel& screen() { return *app->onboardingScreen(); }

  // Continue, as the footer's button: only while it is enabled.
  void continueTo(OnboardingStep step) {
    ASSERT_TRUE(screen().canContinue()) << qPrintable(screen().stepName());
    screen().continueForward();
    ASSERT_EQ(screen().step(), step);
  }

  // From the welcome page to the engine step, English chosen on the language step.
  void walkToTheEngineStep() {
    screen().appear();
    ASSERT_EQ(screen().step(), OnboardingStep::welcome) << "a fresh home starts at the beginning";
    ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::permissions));
    ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::shortcut));
    ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::language));
    app->settingsViewModel().setLanguageProfile(LanguageProfile::english());
    ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::model));
    EXPECT_FALSE(screen().canContinue()) << "nothing is installed yet";
  }

  // The engine card of `id` on the engine step, or an empty map when it is not offered.
  QVariantMap card(const QString& id) {
    for (const QVariant& entry : screen().engineCards()) {
      if (entry.toMap().value(QStringLiteral("id")).toString() == id) return entry.toMap();
    }
    return {};
  }
  QString footerKind(const QString& id) {
    return card(id).value(QStringLiteral("footer")).toMap().value(QStringLiteral("kind")).toString();
  }

  // The tray panel as a left click on the icon opens it, and the item of its Now tab named so.
  QQuickItem* trayPanelItem(const char* name) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      auto* quick = qobject_cast<QQuickWindow*>(window);
      if (!quick || !quick->isVisible() || quick->size() != QSize(352, 474)) continue;
      if (auto* item = quick->findChild<QQuickItem*>(QString::fromLatin1(name))) return item;
    }
    return nullptr;
  }
  void clickTrayIcon() { emit const_cast<QSystemTrayIcon&>(app->statusItem().icon()).activated(QSystemTrayIcon::Trigger); }
};

TEST_F(AssembledFirstRunTest, AFreshHomeGoesThroughTheFirstRunToItsFirstRealDictation) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  ASSERT_NO_FATAL_FAILURE(launch(Engine::downloadable));
  ASSERT_TRUE(app->onboarding().isPresented()) << "a new user meets the first run";
  ASSERT_NO_FATAL_FAILURE(walkToTheEngineStep());

  // The engine step offers what the Models page lists as usable here, the served model among them.
  const QString id = downloadable.id;
  ASSERT_FALSE(card(id).isEmpty()) << qPrintable(screen().engineCards().size() ? QStringLiteral("offered elsewhere")
                                                                                : QStringLiteral("nothing offered"));
  EXPECT_EQ(footerKind(id), QStringLiteral("download"));
  screen().downloadEngine(id);
  EXPECT_EQ(footerKind(id), QStringLiteral("downloadStatus")) << "the pressed card shows its download";
  ASSERT_TRUE(waitUntil([&] { return screen().canContinue(); }, longWaitMs))
      << qPrintable(footerKind(id)) << " " << qPrintable(screen().managerError()) << " "
      << qPrintable(screen().preparationError());
  EXPECT_EQ(footerKind(id), QStringLiteral("ready"));
  EXPECT_EQ(card(id).value(QStringLiteral("badge")).toString(), QStringLiteral("Recommended"))
      << "the installed model is offered first";
  EXPECT_EQ(screen().engineCards().first().toMap().value(QStringLiteral("id")).toString(), id);

  ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::formatting));
  ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::hud));
  ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::test));

  // The test dictation, with this application in front: its text lands on the page.
  auto& onboarding = app->onboarding();
  ASSERT_TRUE(onboarding.isTestVisible());
  ASSERT_TRUE(waitUntil([&] { return !onboarding.isPreparingEngine() && onboarding.preparedEngineID() == id; },
                        longWaitMs))
      << qPrintable(onboarding.preparationError().value_or(QString()));
  activeWindows->active = platform::TargetApplication{QCoreApplication::applicationPid(), QStringLiteral("pellumar"),
                                                      std::nullopt};
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_TRUE(onboarding.testSucceeded()) << qPrintable(onboarding.testError().value_or(QString()));
  EXPECT_TRUE(onboarding.testText().contains(QStringLiteral("Hello there"))) << qPrintable(onboarding.testText());
  EXPECT_TRUE(keyboard->postings().empty()) << "the test types nowhere";

  ASSERT_NO_FATAL_FAILURE(continueTo(OnboardingStep::test));
  // "Start using Pellumar" ended the flow: the window has its pages back.
  EXPECT_FALSE(onboarding.isPresented());
  EXPECT_FALSE(app->settingsWindow()->root().onboardingPresented());

  // The first real dictation, into the editor in front.
  activeWindows->active = platform::TargetApplication{editorProcess, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_TRUE(app->state().lastTranscript().contains(QStringLiteral("Hello there")))
      << qPrintable(app->state().lastTranscript());
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  EXPECT_FALSE(keyboard->postings().empty() && pasteboard->writes() == 0) << "the words went to the editor";

  clickTrayIcon();
  QQuickItem* notice = trayPanelItem("modelNotice");
  ASSERT_NE(notice, nullptr) << "the tray panel opened";
  EXPECT_FALSE(notice->isVisible()) << "a model is installed: nothing to tell";
}

TEST_F(AssembledFirstRunTest, WithTheModelServerOutOfReachTheFirstRunSaysSoAndTheApplicationStaysUsable) {
  ASSERT_NO_FATAL_FAILURE(launch(Engine::downloadable));
  // The hub is gone: its address refuses every connection.
  server.reset();
  ASSERT_NO_FATAL_FAILURE(walkToTheEngineStep());
  const QString id = downloadable.id;
  ASSERT_FALSE(card(id).isEmpty());

  screen().downloadEngine(id);
  ASSERT_TRUE(waitUntil([&] { return footerKind(id) == QStringLiteral("failed"); }, longWaitMs))
      << qPrintable(footerKind(id));
  const QString noConnection =
      QStringLiteral("No connection to the model server. Check that this computer is online, then try again.");
  EXPECT_EQ(card(id).value(QStringLiteral("footer")).toMap().value(QStringLiteral("label")).toString(), noConnection)
      << "the failure is told on the card that failed, in a user's words";
  EXPECT_EQ(screen().managerError(), QString()) << "and not again under the cards";
  EXPECT_FALSE(screen().canContinue());
  for (const QString& other : screen().flow().offeredEngineIDs()) {
    if (other == id) continue;
    EXPECT_EQ(footerKind(other), QStringLiteral("download")) << qPrintable(other);
  }

  // Retry is the card's own download again, and fails the same way.
  screen().downloadEngine(id);
  EXPECT_EQ(footerKind(id), QStringLiteral("downloadStatus"));
  ASSERT_TRUE(waitUntil([&] { return footerKind(id) == QStringLiteral("failed"); }, longWaitMs));

  // Closing the window leaves the application in the tray, which says what is missing and where
  // to get it.
  screen().disappear();
  if (QQuickWindow* window = app->settingsWindow()->window()) window->close();
  clickTrayIcon();
  QQuickItem* notice = trayPanelItem("modelNotice");
  ASSERT_NE(notice, nullptr) << "the tray panel opened";
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->property("text").toString(),
            QStringLiteral("No speech model is installed yet. Open Pellumar to download one on the setup's Engine step."));
  clickTrayIcon();

  // "Open Pellumar…" brings back the first run at the engine step, the failure and Retry still there.
  QAction* open = nullptr;
  for (QAction* action : app->statusItem().menu().actions()) {
    if (action->text().startsWith(QStringLiteral("Open Pellumar"))) open = action;
  }
  ASSERT_NE(open, nullptr);
  open->trigger();
  screen().appear();
  EXPECT_EQ(screen().step(), OnboardingStep::model);
  EXPECT_EQ(footerKind(id), QStringLiteral("failed"));
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::idle) << "the application runs on";
}

}  // namespace
}  // namespace pellumar::app::assembled
