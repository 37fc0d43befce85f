// Pictures of the share sheet over the Insights page for a look by eye, all in one run: both
// themes with both charts, the line after a copy and after a refused copy. A test program, never
// installed; it fails on any QML warning or error and on a state that does not show.
#include <QGuiApplication>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "DesignSystem.h"
#include "ShareSheetFixture.h"
#include "VornTokens.h"
#include "screens/insightspage/InsightsScreen.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;
using storage::DictationInsightEvent;
using storage::InsightsRange;
using storage::InsightsReport;

const QTimeZone zone = QTimeZone::utc();
const QDateTime now(QDate(2026, 6, 15), QTime(16, 30), zone);

// A month of a steady user in three applications, a few days off.
std::vector<DictationInsightEvent> history() {
  const QStringList ids{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("org.mozilla.Thunderbird"),
                        QStringLiteral("org.gnome.Nautilus")};
  const QStringList names{QStringLiteral("Text Editor"), QStringLiteral("Thunderbird"), QStringLiteral("Files")};
  std::vector<DictationInsightEvent> events;
  for (int back = 40; back >= 0; --back) {
    if (back % 9 == 4) continue;
    const QDate day = now.date().addDays(-back);
    for (int i = 0; i < 2 + back % 3; ++i) {
      DictationInsightEvent e;
      e.startedAt = QDateTime(day, QTime(8 + i, 10 * i), zone);
      e.wordCount = 80 + (back * 37 + i * 53) % 160;
      e.durationSeconds = e.wordCount * 60.0 / (110 + (back * 13) % 40);
      e.targetBundleID = ids.at((back + i) % 3);
      e.targetAppName = names.at((back + i) % 3);
      e.metricsVersion = 2;
      events.push_back(e);
    }
  }
  return events;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  pellumar::app::testing::ShotFolder shots(app);
  const auto expect = [&shots](bool holds, const QString& what) {
    if (!holds) shots.fail(what);
  };
  // A change shows on the pictures' clock once what it stands for holds; a picture's own save lets
  // its motion run its course. The limit is far more animation time than any of these motions takes.
  const auto showsWithin = [&shots, &expect](const std::function<bool()>& holds, const QString& what) {
    expect(shots.letPassUntil(holds, 10'000), what);
  };

  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  const storage::InsightCalendar calendar(zone);
  const InsightsReport report =
      InsightsReport::calculate(history(), InsightsRange::month, now, calendar, std::nullopt);

  pellumar::app::testing::ShareSheetRig rig;
  ShareHighlightSheet::Services services{rig.store, &rig.clipboard};
  services.chooseSaveLocation = rig.savePanel.chooser();
  const auto surroundings = [] {
    ShareCardSurroundings around;
    around.today = now.date();
    around.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return around;
  };
  services.surroundings = surroundings;
  // The card's drawing, which the pictures hold back to show the sheet while it works.
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = true;
    void set(bool state) {
      {
        std::lock_guard lock(mutex);
        open = state;
      }
      opened.notify_all();
    }
  } gate;
  services.render = [&gate, surroundings](const ShareCardSummary& summary, const ShareCardDetails& details,
                                          ShareCardTheme theme, ShareCardChartStyle style, qreal scale) {
    {
      std::unique_lock lock(gate.mutex);
      gate.opened.wait(lock, [&gate] { return gate.open; });
    }
    return renderShareHighlightCard(summary, details, theme, style, scale, surroundings());
  };
  ShareHighlightSheet share(std::move(services));
  // The card is drawn on the sheet's own thread: a picture waits for it, then for the motion.
  const auto drawn = [&] {
    expect(pellumar::app::testing::settled(share), QStringLiteral("the sheet never finished drawing"));
  };
  SettingsNotifications notifications;
  InsightsScreen::Services pageServices{rig.store, report, QLocale(QLocale::English, QLocale::UnitedStates)};
  pageServices.range = [&report] { return report.range; };
  pageServices.errorMessage = [] { return QString(); };
  pageServices.select = [](InsightsRange) {};
  pageServices.refresh = [] {};
  pageServices.now = [] { return now; };
  pageServices.selectedInterval = [] { return std::optional<storage::DateInterval>(); };
  InsightsScreen page(std::move(pageServices));
  page.useShareSheet(&share);
  SettingsWindowController controller(rig.store, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.root().setInsightsPage(&page);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  notifications.postShowSettingsSection(QStringLiteral("Insights"));
  // The page is built a little each frame after the click; the sheet opens over the finished page.
  expect(pellumar::app::testing::waitForSection(window, QStringLiteral("Insights")),
         QStringLiteral("the Insights page never showed"));

  // Opened while its first picture is still being drawn, with a copy waiting behind it: the
  // placeholder, and Copy and Save PNG unavailable until the copy is done.
  gate.set(false);
  page.setShowsShareCard(true);
  share.copyImage();
  showsWithin([&] { return share.isDrawingPreview() && share.isBusy(); },
              QStringLiteral("the sheet does not show that it works"));
  shots.save(window, QStringLiteral("share-drawing"), 300);
  gate.set(true);
  drawn();
  QQuickItem* sheet = nullptr;
  showsWithin(
      [&] {
        sheet = findItem(window->contentItem(), QStringLiteral("sharePreview"));
        return sheet && sheet->isVisible();
      },
      QStringLiteral("Share shows no sheet"));
  const auto shoot = [&](const QString& name) { shots.save(window, name, 300); };

  for (const char* theme : {"graphite", "paper"}) {
    for (const char* chart : {"bars", "line"}) {
      share.chooseTheme(QString::fromLatin1(theme));
      share.chooseChartStyle(QString::fromLatin1(chart));
      drawn();
      shoot(QStringLiteral("share-%1-%2").arg(QString::fromLatin1(theme), QString::fromLatin1(chart)));
    }
  }

  share.chooseTheme(QStringLiteral("graphite"));
  share.chooseChartStyle(QStringLiteral("bars"));
  share.copyImage();
  drawn();
  showsWithin(
      [&] {
        QQuickItem* message = findItem(window->contentItem(), QStringLiteral("shareMessage"));
        return message && message->isVisible();
      },
      QStringLiteral("a copy shows no message"));
  shoot(QStringLiteral("share-copied"));
  // The user copies something else first: a refused write leaves the clipboard as it was, and a
  // clipboard still holding the picture from the copy before would rightly count as copied.
  rig.clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("notes")}}});
  rig.clipboard.refuseEveryWrite();
  share.copyImage();
  drawn();
  expect(!share.errorMessage().isEmpty(), QStringLiteral("a refused copy says nothing"));
  shoot(QStringLiteral("share-copy-refused"));

  page.setShowsShareCard(false);
  // Found again each time: a sheet the page lets go may be freed.
  showsWithin(
      [&] {
        const QQuickItem* shown = findItem(window->contentItem(), QStringLiteral("sharePreview"));
        return !shown || !shown->isVisible();
      },
      QStringLiteral("the sheet stays after the flag is cleared"));
  return shots.exitCode();
}
