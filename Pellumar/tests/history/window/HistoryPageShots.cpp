// Pictures of the History section for a look by eye: the consent card, loading, the empty page,
// the day groups with a long record expanded and its sound-alike chip, a row's menu, the selection
// bar, each confirmation, the Recovery Inbox with its badge, the spelling sheet with suggestions
// (and its refusal), the error banner and the Audio tab's frame. A test program, never installed;
// it fails on any QML warning or error and on a state that does not show.
#include <QDateTime>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "DesignSystem.h"
#include "HistoryPageRig.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using pellumar::app::testing::FakeHistoryVault;
using pellumar::app::testing::findItem;
using pellumar::app::testing::HistoryPageRig;
using pellumar::app::testing::scrollTo;

bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = findItem(window->contentItem(), name);
  return item && item->isVisible();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 600); };
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };

  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  {
    // Before the user has answered: the consent card alone.
    HistoryPageRig rig(false);
    rig.letPass = [&shots](int ms) { shots.letPass(ms); };
    QQuickWindow* window = rig.show();
    if (!window) return 2;
    expect(visible(window, QStringLiteral("historyConsentCard")), "the consent card is not shown");
    expect(!visible(window, QStringLiteral("historyMain")), "the list shows before the consent answer");
    save(window, QStringLiteral("history-consent"));
  }

  HistoryPageRig rig;
  rig.letPass = [&shots](int ms) { shots.letPass(ms); };
  QQuickWindow* window = rig.show();
  if (!window) return 2;
  pellumar::app::HistoryPageModel& page = rig.page();
  expect(visible(window, QStringLiteral("historyEmptyState")), "an empty history shows no empty state");
  save(window, QStringLiteral("history-empty"));

  // A reload that has not answered yet.
  rig.store.recentRecords = pellumar::app::testing::sampleHistory();
  const auto& records = rig.store.recentRecords;
  rig.store.fixes[records[1].id] = {pellumar::SoundAlikeFix{QStringLiteral("cube control"), QStringLiteral("kubectl")}};
  rig.store.holds = true;
  rig.history->refresh();
  rig.settleShown();
  expect(visible(window, QStringLiteral("historyLoading")), "the loading line is not shown");
  save(window, QStringLiteral("history-loading"));
  rig.store.holds = false;
  rig.store.completeAll();
  rig.settleShown();

  expect(visible(window, QStringLiteral("historyGroups")), "the day groups are not shown");
  // Nothing selected: no selection bar and no "Delete selected"; only the delete-all button.
  expect(!visible(window, QStringLiteral("historySelectionBar")) && !visible(window, QStringLiteral("deleteSelectedButton")),
         "the selection bar shows while nothing is selected");
  save(window, QStringLiteral("history-day-groups"));

  const QString longId = records[1].id.toString(QUuid::WithoutBraces);
  page.toggleExpanded(longId);
  rig.settleShown();
  scrollTo(window, QStringLiteral("historyRow-") + longId);
  save(window, QStringLiteral("history-long-expanded"));
  page.toggleExpanded(longId);
  rig.settleShown();

  // The sound-alike chip of the Parakeet record, and that row's menu.
  expect(findItem(window->contentItem(), QStringLiteral("soundAlikeChip")) != nullptr, "no sound-alike chip");
  scrollTo(window, QStringLiteral("historyRow-") + longId);
  save(window, QStringLiteral("history-sound-alike"));
  if (QQuickItem* row = findItem(window->contentItem(), QStringLiteral("historyRow-") + longId)) {
    QQuickItem* menuButton = findItem(row, QStringLiteral("rowMenuButton"));
    if (menuButton) QMetaObject::invokeMethod(menuButton, "openMenu");
    save(window, QStringLiteral("history-row-menu"));
    QObject* menu = menuButton ? menuButton->property("current").value<QObject*>() : nullptr;
    expect(menu != nullptr, "the row's menu does not open");
    if (menu) QMetaObject::invokeMethod(menu, "close");
    rig.settleShown();
  }

  // Two records selected: the selection bar under the last day.
  page.toggleSelection(records[0].id.toString(QUuid::WithoutBraces));
  page.toggleSelection(records[2].id.toString(QUuid::WithoutBraces));
  rig.settleShown();
  scrollTo(window, QString());
  expect(visible(window, QStringLiteral("historySelectionBar")), "the selection bar is not shown");
  save(window, QStringLiteral("history-selection-bar"));

  page.askDeleteSelected();
  rig.settleShown();
  expect(page.showsAlert() && page.alertTitle() == QStringLiteral("Delete 2 dictations?"), "the delete-selected alert is not shown");
  save(window, QStringLiteral("history-alert-delete-selected"));
  page.dismissAlert();
  page.clearSelection();
  rig.settleShown();
  // "Clear" takes the bar away with the selection.
  scrollTo(window, QString());
  expect(!visible(window, QStringLiteral("historySelectionBar")), "the selection bar stays once the selection is cleared");
  save(window, QStringLiteral("history-selection-cleared"));
  scrollTo(window, QStringLiteral("historySearch"));

  page.askDeleteAll();
  rig.settleShown();
  save(window, QStringLiteral("history-alert-delete-all"));
  page.dismissAlert();
  rig.settleShown();

  page.askDeleteRecord(records[3].id.toString(QUuid::WithoutBraces));
  rig.settleShown();
  save(window, QStringLiteral("history-alert-delete-dictation"));
  page.dismissAlert();
  rig.settleShown();

  // The spelling sheet with the near misses of an existing rule, then a refused save.
  rig.store.suggestions = {pellumar::CorrectionSuggestion{QUuid::createUuid(), QStringLiteral("bild"),
                                                          QStringLiteral("build"), pellumar::CorrectionLanguageScope::english}};
  page.correctSpelling(records[2].id.toString(QUuid::WithoutBraces));
  rig.settleShown();
  expect(visible(window, QStringLiteral("possibleMatches")), "the sheet shows no suggestion");
  save(window, QStringLiteral("history-spelling-sheet"));
  page.setSpellingSource(QStringLiteral("nowhere"));
  page.setSpellingReplacement(QStringLiteral("Nowhere"));
  page.saveSpelling();
  rig.settleShown();
  expect(visible(window, QStringLiteral("spellingSaveError")), "a refused save shows no failure line");
  save(window, QStringLiteral("history-spelling-refused"));
  page.cancelSpelling();
  rig.settleShown();
  // The refusal's cause in the page's banner.
  expect(visible(window, QStringLiteral("historyErrorBanner")), "the error banner is not shown");
  save(window, QStringLiteral("history-error-banner"));

  // The Recovery Inbox, counted on its tab.
  for (const auto& record : pellumar::app::testing::sampleRecovery()) rig.store.recentRecords.push_back(record);
  rig.reload();
  page.selectTab(QStringLiteral("recovery"));
  rig.settleShown();
  save(window, QStringLiteral("history-recovery-inbox"));
  page.askDeleteAll();
  rig.settleShown();
  save(window, QStringLiteral("history-alert-clear-inbox"));
  page.dismissAlert();
  rig.settleShown();

  page.selectTab(QStringLiteral("audio"));
  rig.settleShown();
  save(window, QStringLiteral("history-audio-frame"));

  // Opened from Insights: the filter's card at the top, with Clear filter.
  page.selectTab(QStringLiteral("dictations"));
  rig.history->applyInsightsFilter(QDateTime::currentDateTime().addDays(-30), QDateTime::currentDateTime().addDays(1),
                                   std::nullopt, std::nullopt);
  rig.settleShown();
  scrollTo(window, QString());
  expect(visible(window, QStringLiteral("insightsFilterCard")), "the insights filter is not shown");
  save(window, QStringLiteral("history-insights-filter"));
  rig.history->clearInsightsFilter();
  rig.settleShown();

  // The narrowest window a user can make: the selection bar.
  page.selectTab(QStringLiteral("dictations"));
  page.toggleSelection(records[0].id.toString(QUuid::WithoutBraces));
  window->resize(window->minimumWidth(), window->height());
  rig.settleShown();
  scrollTo(window, QString());
  save(window, QStringLiteral("history-selection-bar-narrow"));
  return shots.exitCode();
}
