#pragma once

// The settings window on its History section over a history model whose store answers from
// memory, for the programs that draw and drive the section.
#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <atomic>
#include <functional>
#include <memory>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "../../settingswindow/window/SettingsPageItems.h"
#include "pellumar/testing/InertHooks.h"
#include "../support/FakeHistoryVault.h"
#include "../support/HistoryModelServices.h"
#include "../support/HistoryRecord.h"
#include "screens/historypage/HistoryPageModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::testing {

class HistoryPageRig {
 public:
  // `madeChoice` false: the consent card is asked first.
  explicit HistoryPageRig(bool madeChoice = true, platform::Pasteboard* pasteboard = nullptr) {
    storage::HistoryPreferences(identity).setHistoryEnabled(true);
    storage::HistoryPreferences(identity).setHasMadeHistoryChoice(madeChoice);
    auto services = testing::historyModelServices(identity, store.provider());
    services.repairsSoundAlikes = [] { return true; };
    history = std::make_unique<HistoryViewModel>(std::move(services));
    pellumar::testing::setInert(history->onHistoryChanged);
    controller = std::make_unique<SettingsWindowController>(standard, notifications, windowtest::inertWindowHooks());
    controller->useHistoryPage(std::make_unique<HistoryPageModel>(
        *history, testing::historyPageServices(standard, pasteboard, applications)));
  }

  HistoryPageModel& page() { return *controller->historyPage(); }

  // Loads what the store holds now and waits for it to show.
  void reload() {
    history->refresh();
    settleShown();
  }
  // The store's work done and the window drawn since: what a click changed is laid out and shown.
  static bool settle(QQuickWindow* window) {
    FakeHistoryVault::settle();
    return drawnAgain(window);
  }
  // The store's work done, and `letPass` given the page's motion to show it.
  void settleShown() {
    FakeHistoryVault::settle();
    letPass(50);
  }
  // How the page is given time to show a change: until the open window has drawn it, unless a
  // program that draws the page steps its animations on a clock of its own.
  std::function<void(int)> letPass = [this](int) {
    if (QQuickWindow* window = controller->window(); window && window->isExposed()) drawnAgain(window);
  };

  // Until the window has drawn two frames, the second asked for once the first is drawn: a frame
  // under way when this is called may have taken its scene before the change, the second cannot.
  static bool drawnAgain(QQuickWindow* window) {
    if (!window) return false;
    std::atomic<int> frames = 0;
    const auto counting = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; },
                                           Qt::DirectConnection);
    window->update();
    bool drawn = QTest::qWaitFor([&] { return frames.load() >= 1; }, 30'000);
    if (drawn) {
      const int first = frames.load();
      window->update();
      drawn = QTest::qWaitFor([&] { return frames.load() > first; }, 30'000);
    }
    QObject::disconnect(counting);
    return drawn;
  }

  // Opens the window on the History section, at the size the application opens it.
  QQuickWindow* show() {
    controller->show(false);
    QQuickWindow* window = controller->window();
    if (!window || !QTest::qWaitForWindowExposed(window)) return nullptr;
    notifications.postShowSettingsSection(QStringLiteral("History"));
    // The page is built a little each frame after the route, and shows once it is complete.
    if (!waitForSection(window, QStringLiteral("History"))) return nullptr;
    settleShown();
    return window;
  }

  InMemorySettingsStore identity;
  InMemorySettingsStore standard;
  FakeHistoryVault store;
  // The mail client of the sample history has a desktop entry with an icon file.
  std::shared_ptr<platform::FakeDesktopApplications> applications =
      std::make_shared<platform::FakeDesktopApplications>(QMap<QString, platform::DesktopApplication>{
          {QStringLiteral("thunderbird"),
           {QStringLiteral("Thunderbird Mail"), QStringLiteral(PELLUMAR_HISTORY_WINDOW_DIR "/mail-client.svg")}}});
  SettingsNotifications notifications;
  std::unique_ptr<HistoryViewModel> history;
  std::unique_ptr<SettingsWindowController> controller;
};

// The day's records, a long one among them, yesterday's, and an older day's.
inline FakeHistoryVault::Records sampleHistory() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate today = now.date();
  auto at = [](const QDate& day, int hour, int minute) { return QDateTime(day, QTime(hour, minute)); };
  FakeHistoryVault::Records records{
      historyRecord(QStringLiteral("Send the quarterly numbers to Dana before the review on Thursday."),
                    at(today, 9, 41), storage::DictationCategory::email, QStringLiteral("Thunderbird")),
      historyRecord(QStringLiteral("The deployment script now checks the cluster with kubectl before it rolls out the "
                                   "new build, and it stops when a node reports an unhealthy state, so that nobody "
                                   "has to watch the dashboards during the release window any more."),
                    at(today, 8, 15), storage::DictationCategory::development, QStringLiteral("Kate")),
      historyRecord(QStringLiteral("Pick up the bild from the printers on the way home."), at(today.addDays(-1), 18, 2),
                    storage::DictationCategory::notes),
      historyRecord(QStringLiteral("Thanks for the lovely dinner, let's do it again soon!"), at(today.addDays(-4), 20, 30),
                    storage::DictationCategory::personalMessages, QStringLiteral("Signal")),
  };
  // The mail client is installed with its icon; the messenger is not installed.
  records[0].targetBundleID = QStringLiteral("thunderbird");
  records[3].targetBundleID = QStringLiteral("signal");
  // The long one was heard by Parakeet, which wrote a Dictionary word for what it heard.
  records[1].modelID = EngineIdentifiers::parakeetTDTv3;
  records[1].rawTranscript = QStringLiteral("The deployment script now checks the cluster with cube control before it");
  return records;
}

// A failed dictation with its recording kept, and a partial one: the Recovery Inbox.
inline FakeHistoryVault::Records sampleRecovery() {
  const QDateTime now = QDateTime::currentDateTime();
  auto failed = historyRecord(QString(), now.addSecs(-600), storage::DictationCategory::documents,
                              QStringLiteral("LibreOffice Writer"));
  failed.finalTranscript.reset();
  failed.status = storage::DictationStatus::failed;
  failed.errorMessage = QStringLiteral("The speech engine stopped before the transcript was ready.");
  failed.recoveryAudioPath = QStringLiteral("/tmp/recovery.wav");
  auto partial = historyRecord(QStringLiteral("Meeting notes: the launch moves to"), now.addSecs(-1800),
                               storage::DictationCategory::notes);
  partial.isPartial = true;
  return {failed, partial};
}

}  // namespace pellumar::app::testing
