// The Insights figures of the assembled application, over dictations made through it or saved in
// the real store before the launch, and the share sheet that copies and saves its highlight card.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QThread>
#include <QTime>
#include <QWindow>
#include <algorithm>

#include "AssembledApplicationFixture.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/sharesheet/ShareHighlightSheet.h"
#include "settingswindow/window/SettingsPageItems.h"

namespace pellumar::app::assembled {
namespace {

// The Insights figures as the running application keeps them: dictations made through it reach
// the report when the application becomes active again, the range chosen is kept in the standard
// store, and the retention switch goes through to the store.
TEST_F(AssembledApplicationTest, DictationsReachTheInsightsReportOfTheChosenRange) {
  launch();
  ASSERT_EQ(dictate(sentence), sentence);
  ASSERT_EQ(dictate(sentence), sentence);
  InsightsViewModel* insights = app->insights();
  ASSERT_NE(insights, nullptr);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_TRUE(waitUntil([&] { return insights->report().allTimeWords == 4; }, longWaitMs))
      << insights->report().allTimeWords;
  EXPECT_EQ(insights->report().range, storage::InsightsRange::month);
  EXPECT_EQ(insights->report().current.sessions(), 2);
  EXPECT_EQ(insights->snapshot().dictationCount, 2);

  QMetaObject::invokeMethod(insights, "select", Q_ARG(QString, QStringLiteral("week")));
  ASSERT_TRUE(waitUntil([&] { return insights->report().range == storage::InsightsRange::week; }, longWaitMs));
  EXPECT_EQ(insights->report().dayCount, 7);
  EXPECT_EQ(insights->report().current.words(), 4);
  EXPECT_EQ(standard->stringValue(QStringLiteral("insights.range")), QStringLiteral("week"));

  insights->setRetentionEnabled(true);
  ASSERT_TRUE(waitUntil([&] { return !insights->isUpdatingRetention(); }, longWaitMs));
  EXPECT_FALSE(insights->retentionError()) << qPrintable(insights->retentionErrorText());
  EXPECT_TRUE(insights->retainedUsageEnabled());
  const auto kept = app->history().waitForStore([](storage::DictationVault& vault) {
    const auto enabled = vault.usageMetadataRetentionEnabled();
    return enabled && *enabled;
  }, false);
  EXPECT_TRUE(kept);
}

// The Insights page as the application assembles it, over dictations saved in the real store
// before the launch: its figures are the store's, a range picked on the page is the view model's,
// and the chart style chosen there is what the page reads when it is opened again.
TEST_F(AssembledApplicationTest, TheInsightsPageReadsItsFiguresFromTheSavedHistory) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-60)));
    const struct {
      int daysAgo;
      const char* text;
    } saved[] = {{20, "Six words were dictated that day."}, {3, "Four words went in."}, {3, "And four more here."}};
    for (const auto& s : saved)
      ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-s.daysAgo), QString::fromLatin1(s.text)));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  const auto card = [&](int index, const char* field) {
    return page.metricCards().at(index).toMap().value(QString::fromLatin1(field)).toString();
  };
  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return card(0, "spokenValue") == QStringLiteral("14 words"); }, longWaitMs))
      << qPrintable(card(0, "spokenValue"));
  EXPECT_EQ(page.rangeName(), QStringLiteral("month"));
  EXPECT_EQ(card(3, "spokenValue"), QStringLiteral("3 dictations"));
  // A young history is compared with its own start: 6 words in its first 10 days, 8 since.
  EXPECT_EQ(page.recapHeadline(), QStringLiteral("Your first month: 14 words, up 33% on your first 10 days."));
  // 14 words over 9 s of recording.
  EXPECT_EQ(card(2, "spokenValue"), QStringLiteral("93 words per minute from known recording time"));
  EXPECT_EQ(page.usage().value(QStringLiteral("tooltips")).toList().size(), 30);

  page.selectRange(QStringLiteral("week"));
  ASSERT_TRUE(waitUntil([&] { return page.rangeName() == QStringLiteral("week") && card(0, "spokenValue") == QStringLiteral("8 words"); },
                        longWaitMs))
      << qPrintable(card(0, "spokenValue"));
  EXPECT_EQ(page.usage().value(QStringLiteral("tooltips")).toList().size(), 7);

  page.chooseChartStyle(QStringLiteral("bars"));
  EXPECT_EQ(standard->stringValue(QStringLiteral("insights.chartStyle")), QStringLiteral("bars"));
}

// The Insights page's breakdown and privacy sheet as the application wires them: a row opens the
// History section on its Dictations tab narrowed to that application over the range, and turning
// off kept usage figures through the sheet's confirmation reaches the store.
TEST_F(AssembledApplicationTest, TheInsightsBreakdownOpensHistoryAndThePrivacySheetSwitchesRetention) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-30)));
    ASSERT_TRUE((*vault)->setUsageMetadataRetentionEnabled(true, now.addDays(-30)));
    ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-2), QStringLiteral("Five words went in here."),
                                                  [](storage::DictationDraft& draft) {
                                                    draft.targetBundleID = QStringLiteral("org.gnome.TextEditor");
                                                    draft.targetAppName = QStringLiteral("Text Editor");
                                                    draft.category = storage::DictationCategory::documents;
                                                  }));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return page.breakdownRows().size() == 1; }, longWaitMs));
  EXPECT_EQ(page.breakdownRows().at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("org.gnome.TextEditor"));
  EXPECT_EQ(page.breakdownSubtitle(), QStringLiteral("1 apps"));
  ASSERT_TRUE(page.opensDictations());

  page.openBreakdownRow(0);
  EXPECT_EQ(app->settingsWindow()->root().selectionName(), QStringLiteral("History"));
  EXPECT_EQ(standard->stringValue(QStringLiteral("history.selectedTab")), QStringLiteral("dictations"));
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(history->insightsFilter());
  EXPECT_EQ(history->insightsFilter()->bundleIdentifier, QStringLiteral("org.gnome.TextEditor"));
  EXPECT_FALSE(history->insightsFilter()->category);
  const auto window = app->insights()->selectedInterval();
  ASSERT_TRUE(window);
  EXPECT_EQ(history->insightsFilter()->start, window->start);

  InsightsPrivacySheet& sheet = *page.privacy();
  ASSERT_TRUE(waitUntil([&] { return sheet.retainedUsageEnabled(); }, longWaitMs));
  sheet.flip(false);
  EXPECT_TRUE(sheet.hasPendingRetention());
  sheet.confirm();
  ASSERT_TRUE(waitUntil([&] { return !sheet.retainedUsageEnabled() && sheet.switchEnabled(); }, longWaitMs))
      << qPrintable(sheet.retentionError());
  EXPECT_EQ(sheet.retentionError(), QString());
  // The store itself keeps no usage figures any more.
  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  auto vault = openStore();
  ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
  const auto kept = (*vault)->usageMetadataRetentionEnabled();
  ASSERT_TRUE(kept);
  EXPECT_FALSE(*kept);
}

// The streak and the next milestone as the running application's Insights page reads them from
// dictations saved in the real store: three days in a row up to today, 21 words in all.
TEST_F(AssembledApplicationTest, TheInsightsPageShowsTheStreakAndTheNextMilestoneOfTheSavedHistory) {
  // Today's dictation ended before now and began today: not in the first seconds of a day.
  while (QTime::currentTime() < QTime(0, 0, 30)) QThread::msleep(200);
  const QDateTime now = QDateTime::currentDateTime();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-60)));
    const struct {
      int daysAgo;
      const char* text;
    } saved[] = {{2, "Seven words were dictated on that day."}, {1, "Four words went in."}, {0, "And ten more words came in here just for today."}};
    for (const auto& s : saved)
      ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-s.daysAgo).addSecs(-20), QString::fromLatin1(s.text)));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  page.appeared();
  const auto streak = [&](const char* field) { return page.streakCard().value(QString::fromLatin1(field)); };
  const auto milestone = [&](const char* field) { return page.milestoneCard().value(QString::fromLatin1(field)).toString(); };
  ASSERT_TRUE(waitUntil([&] { return streak("title").toString() == QStringLiteral("3-day streak"); }, longWaitMs))
      << qPrintable(streak("title").toString());
  EXPECT_EQ(streak("subtitle").toString(), QStringLiteral("Longest 3 days \u00b7 your best yet"));
  // Today's cell of the month is outlined and shaded.
  const QVariantList days = streak("days").toList();
  ASSERT_GE(days.size(), now.date().day());
  const QVariantMap today = days.at(now.date().day() - 1).toMap();
  EXPECT_TRUE(today.value(QStringLiteral("isToday")).toBool());
  EXPECT_EQ(today.value(QStringLiteral("level")).toInt(), 4);

  EXPECT_EQ(milestone("subtitle"), QStringLiteral("All time \u00b7 21 words"));
  EXPECT_EQ(milestone("target"), QStringLiteral("1K words"));
  EXPECT_TRUE(milestone("toGo").startsWith(QStringLiteral("979 to go \u00b7 about "))) << qPrintable(milestone("toGo"));
  EXPECT_EQ(milestone("progressText"), QStringLiteral("2%"));
  EXPECT_EQ(page.recordsCard().at(3).toMap().value(QStringLiteral("accessibleValue")).toString(), QStringLiteral("3 days"));
}

// The share sheet as the application assembles it: Share on the Insights page opens it over the
// page's figures, Copy puts the card on the clipboard dictations are pasted with, Save PNG writes
// the file the save panel names, and Done closes it.
TEST_F(AssembledApplicationTest, ShareOnTheInsightsPageCopiesAndSavesTheHighlightCard) {
  using pellumar::app::testing::findItem;
  const QString destination = home.filePath(QStringLiteral("Highlights.png"));
  QStringList proposed;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    edge.chooseSaveLocation = [&](QWindow*, const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
      proposed << request.proposedName;
      answer(destination);
    };
  };
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  app->settingsWindow()->openSection(QStringLiteral("Insights"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto shown = [&](const QString& name) {
    QQuickItem* item = findItem(window->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareButton")) != nullptr; }, longWaitMs));
  // The first-run screen fades away before the page takes presses.
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* onboarding = findItem(window->contentItem(), QStringLiteral("onboardingScreen"));
    return !onboarding || !onboarding->property("item").value<QObject*>();
  }, longWaitMs));
  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("notes")}}});

  // A press sent to the window at the header's Share button does not reach it here (the page's
  // content buttons below take theirs); the button is pressed through its own signal.
  ASSERT_TRUE(QMetaObject::invokeMethod(shown(QStringLiteral("shareButton")), "clicked"));
  ASSERT_TRUE(app->settingsWindow()->insightsPage()->showsShareCard());
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sharePreview")) != nullptr; }, longWaitMs));
  ASSERT_NE(app->shareSheet(), nullptr);
  EXPECT_EQ(app->shareSheet()->details().rangeTitle, QStringLiteral("Last 30 days"));

  // The card is drawn and saved on the sheet's own thread; its answers come back to this one.
  ASSERT_TRUE(waitUntil([&] { return !app->shareSheet()->isDrawingPreview(); }, longWaitMs));
  voice_profile_page::click(window, shown(QStringLiteral("shareCopyButton")));
  ASSERT_TRUE(waitUntil([&] { return !app->shareSheet()->isBusy(); }, longWaitMs));
  const auto items = pasteboard->items();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items.front().size(), 1u);
  ASSERT_TRUE(items.front().contains(QStringLiteral("image/png")));
  EXPECT_EQ(QImage::fromData(items.front().at(QStringLiteral("image/png")), "PNG").size(), QSize(2400, 1260));
  EXPECT_EQ(app->shareSheet()->savedMessage(), QStringLiteral("Image copied"));

  voice_profile_page::click(window, shown(QStringLiteral("shareSaveButton")));
  ASSERT_TRUE(waitUntil([&] { return !app->shareSheet()->isBusy(); }, longWaitMs));
  EXPECT_EQ(proposed, QStringList{QStringLiteral("Pellumar-Highlights.png")});
  EXPECT_EQ(QImage(destination, "PNG").size(), QSize(2400, 1260));
  EXPECT_EQ(app->shareSheet()->savedMessage(), QStringLiteral("Saved Highlights.png"));

  voice_profile_page::click(window, shown(QStringLiteral("shareDoneButton")));
  ASSERT_TRUE(waitUntil([&] { return !app->settingsWindow()->insightsPage()->showsShareCard(); }, longWaitMs));
}

// The Insights page's two sheets belong to the page on screen: when another section takes the
// window (a notification or the tray opens it there) with the privacy sheet asking to confirm a
// retention change, coming back to Insights shows the page alone, asks nothing and leaves the
// store as it was; the same holds for the share sheet.
TEST_F(AssembledApplicationTest, LeavingTheInsightsPageClosesItsSheetsAndDropsAnUnconfirmedRetentionChoice) {
  using pellumar::app::testing::findItem;
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  SettingsWindowController& settings = *app->settingsWindow();
  settings.openSection(QStringLiteral("Insights"));
  QQuickWindow* window = settings.window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto shown = [&](const QString& name) {
    QQuickItem* item = findItem(window->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
  };
  // Popups are objects of the window, drawn over its overlay rather than inside the page.
  const auto popupOpen = [&](const char* name) {
    const auto popups = window->findChildren<QObject*>(QString::fromLatin1(name));
    return std::any_of(popups.begin(), popups.end(), [](const QObject* p) { return p->property("visible").toBool(); });
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("privacyButton")) != nullptr; }, longWaitMs));
  InsightsScreen& page = *settings.insightsPage();
  InsightsPrivacySheet& privacy = *page.privacy();
  const bool keptBefore = privacy.retainedUsageEnabled();

  ASSERT_TRUE(QMetaObject::invokeMethod(shown(QStringLiteral("privacyButton")), "clicked"));
  ASSERT_TRUE(waitUntil([&] { return popupOpen("insightsPrivacySheet"); }, longWaitMs));
  privacy.flip(!keptBefore);
  ASSERT_TRUE(waitUntil([&] { return popupOpen("retentionAlert"); }, longWaitMs));

  settings.openSection(QStringLiteral("History"));
  ASSERT_TRUE(waitUntil([&] { return settings.root().selectionName() == QStringLiteral("History"); }, longWaitMs));
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("privacyButton")) == nullptr; }, longWaitMs));
  settings.openSection(QStringLiteral("Insights"));
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("privacyButton")) != nullptr; }, longWaitMs));
  QCoreApplication::processEvents();
  EXPECT_FALSE(page.showsPrivacy());
  EXPECT_FALSE(privacy.hasPendingRetention());
  EXPECT_FALSE(popupOpen("insightsPrivacySheet"));
  EXPECT_FALSE(popupOpen("retentionAlert"));
  EXPECT_EQ(privacy.retainedUsageEnabled(), keptBefore);

  ASSERT_TRUE(QMetaObject::invokeMethod(shown(QStringLiteral("shareButton")), "clicked"));
  ASSERT_TRUE(waitUntil([&] { return popupOpen("shareSheet"); }, longWaitMs));
  settings.openSection(QStringLiteral("History"));
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareButton")) == nullptr; }, longWaitMs));
  settings.openSection(QStringLiteral("Insights"));
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareButton")) != nullptr; }, longWaitMs));
  QCoreApplication::processEvents();
  EXPECT_FALSE(page.showsShareCard());
  EXPECT_FALSE(popupOpen("shareSheet"));
  // The page is usable as ever: Privacy opens its sheet again, with nothing waiting in it.
  ASSERT_TRUE(QMetaObject::invokeMethod(shown(QStringLiteral("privacyButton")), "clicked"));
  ASSERT_TRUE(waitUntil([&] { return popupOpen("insightsPrivacySheet"); }, longWaitMs));
  EXPECT_FALSE(popupOpen("retentionAlert"));
}

}  // namespace
}  // namespace pellumar::app::assembled
