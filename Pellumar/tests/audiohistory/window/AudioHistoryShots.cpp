// Pictures of the History section's Audio tab for a look by eye: keeping off with no recordings,
// keeping on with the usage bar and the rows (one playing, one selected), the custom size row,
// a row's menu, the delete confirmation, an error, and the action bar of a narrow window. A test
// program, never installed; it fails on any QML warning and on a state that does not show.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "audiohistory/support/FakeAudioArchiveVault.h"
#include "history/window/HistoryPageRig.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using pellumar::app::AudioHistoryPageModel;
using pellumar::app::AudioHistoryViewModel;
using pellumar::app::testing::FakeAudioArchiveVault;
using pellumar::app::testing::findItem;
using pellumar::app::testing::scrollTo;

bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = findItem(window->contentItem(), name);
  return item && item->isVisible();
}

pellumar::storage::AudioArchiveRecord recording(const QDateTime& started, double seconds, qint64 size,
                                                std::optional<QString> app, std::optional<QString> bundle = std::nullopt) {
  pellumar::storage::AudioArchiveRecord r;
  r.id = QUuid::createUuid();
  r.dictationID = QUuid::createUuid();
  r.startedAt = started;
  r.durationSeconds = seconds;
  r.fileSize = size;
  r.targetAppName = std::move(app);
  r.targetBundleID = std::move(bundle);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // The archive's work done, and the change it makes shown.
  const auto settle = [&shots] {
    FakeAudioArchiveVault::settle();
    shots.letPass(50);
  };
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 600); };
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };

  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  pellumar::app::testing::HistoryPageRig rig;
  rig.letPass = [&shots](int ms) { shots.letPass(ms); };
  FakeAudioArchiveVault archive;
  pellumar::platform::FakeAudioPlayback playback;
  AudioHistoryViewModel::Services audioServices{rig.identity, &playback, nullptr, nullptr};
  audioServices.vaultProvider = archive.provider();
  pellumar::testing::setInert(audioServices.chooseSaveLocation);
  audioServices.now = [] { return QDateTime::currentDateTime(); };
  AudioHistoryViewModel audio(std::move(audioServices));
  rig.controller->useAudioHistoryPage(std::make_unique<AudioHistoryPageModel>(audio, rig.applications));
  rig.page().selectTab(QStringLiteral("audio"));
  QQuickWindow* window = rig.show();
  if (!window) return 2;
  settle();
  AudioHistoryPageModel& page = *rig.controller->audioHistoryPage();

  expect(visible(window, QStringLiteral("audioHistoryScreen")), "the Audio tab shows no page");
  expect(visible(window, QStringLiteral("audioEmpty")), "an empty archive shows no hint");
  expect(!visible(window, QStringLiteral("audioActionBar")), "an empty archive shows the action bar");
  save(window, QStringLiteral("audio-off-empty"));

  // Keeping on, an archive a little over half full.
  const QDateTime now = QDateTime::currentDateTime();
  constexpr qint64 MiB = 1048576;
  archive.archive = {
      recording(now.addSecs(-300), 42.4, 310 * MiB, QStringLiteral("Thunderbird"), QStringLiteral("thunderbird")),
      recording(now.addSecs(-5400), 3725, 402 * MiB, QStringLiteral("Kate")),
      recording(now.addDays(-1), 8.6, 286 * MiB, std::nullopt),
      recording(now.addDays(-3), 59.5, 190 * MiB, QStringLiteral("A very long application name that has to be cut short somewhere")),
  };
  for (const auto& r : archive.archive) archive.audio[r.id] = QByteArray("RIFF");
  audio.setEnabled(true);
  settle();
  expect(visible(window, QStringLiteral("audioRows")), "the rows are not shown");
  save(window, QStringLiteral("audio-on-usage"));

  // One plays, one is ticked.
  page.togglePlayback(audio.records()[1].id.toString(QUuid::WithoutBraces));
  page.toggleSelection(audio.records()[2].id.toString(QUuid::WithoutBraces));
  settle();
  expect(page.exportTitle() == QStringLiteral("Export selected"), "the export button does not follow the selection");
  scrollTo(window, QStringLiteral("audioActionBar"));
  save(window, QStringLiteral("audio-rows-action-bar"));

  // A row's menu.
  if (QQuickItem* menuButton = findItem(window->contentItem(), QStringLiteral("recordingMenu"))) {
    QMetaObject::invokeMethod(menuButton, "openMenu");
    save(window, QStringLiteral("audio-row-menu"));
    QObject* menu = menuButton->property("current").value<QObject*>();
    expect(menu != nullptr, "the row's menu does not open");
    if (menu) QMetaObject::invokeMethod(menu, "close");
    settle();
  } else {
    expect(false, "no row menu button");
  }

  // Delete all asks first.
  page.askDeleteAll();
  settle();
  expect(page.showsAlert(), "the delete-all confirmation is not shown");
  save(window, QStringLiteral("audio-alert-delete-all"));
  page.dismissDelete();
  settle();

  // The custom size row.
  scrollTo(window, QString());
  page.chooseSize(-1);
  page.setCustomSizeText(QStringLiteral("3"));
  page.applyCustomSize();
  settle();
  expect(visible(window, QStringLiteral("customSizeRow")), "the custom size row is not shown");
  save(window, QStringLiteral("audio-custom-size"));

  // An error on the message line.
  archive.failing[QStringLiteral("revealableArchivePath")] =
      pellumar::app::HistoryFailure{QStringLiteral("The archived recording is not where Pellumar keeps it.")};
  page.reveal(audio.records()[0].id.toString(QUuid::WithoutBraces));
  settle();
  scrollTo(window, QStringLiteral("audioMessage"));
  expect(visible(window, QStringLiteral("audioMessage")), "the error is not shown");
  save(window, QStringLiteral("audio-error"));

  // The narrowest window a user can make: the action bar's buttons.
  window->resize(window->minimumWidth(), window->height());
  settle();
  scrollTo(window, QStringLiteral("audioActionBar"));
  save(window, QStringLiteral("audio-action-bar-narrow"));

  // The window goes before the model it shows.
  rig.controller.reset();
  return shots.exitCode();
}
