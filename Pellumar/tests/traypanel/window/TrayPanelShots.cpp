// Pictures of the tray panel for a look by eye: the Now tab in each phase, with none, one and
// three transcripts, its microphone menu over a private sound server (two microphones, then one
// unplugged) and its model menu; the History tab off, empty, listed, searched without a match,
// with "Clear all" armed and with a card expanded. A test program, never installed; it fails on
// any QML warning or error.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "models/InertModelManagerCallbacks.h"
#include "../../settings/InertSettingsCallbacks.h"
#include "DesignSystem.h"
#include "support/ShotFolder.h"
#include "VornTokens.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "traypanel/window/TrayPanelFixture.h"

// The QML modules are linked in statically, and without these imports the linker may drop their
// plugins and the engine would not find them.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;

// A desktop entry for "Mail" with an icon of its own, so that a card shows an application's icon.
void writeMailEntry(const QTemporaryDir& data) {
  QDir().mkpath(data.filePath(QStringLiteral("applications")));
  QImage icon(64, 64, QImage::Format_ARGB32);
  // A new QImage holds whatever was in memory, so it is cleared before anything is drawn on it.
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x2f, 0x80, 0xed));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
  // A white envelope: a frame from x 14 to 50, and two lines from its upper corners that meet in
  // the middle, at x 32.
  painter.setPen(QPen(Qt::white, 5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(14, 20, 36, 24));
  painter.drawLine(QPointF(14, 20), QPointF(32, 34));
  painter.drawLine(QPointF(50, 20), QPointF(32, 34));
  // The painter has to let go of the image before it is saved.
  painter.end();
  const QString iconPath = data.filePath(QStringLiteral("mail.png"));
  icon.save(iconPath);
  // The entry names the icon by its full path, so no icon theme has to be searched for it.
  QFile entry(data.filePath(QStringLiteral("applications/mail.desktop")));
  if (entry.open(QIODevice::WriteOnly))
    entry.write("[Desktop Entry]\nType=Application\nName=Mail\nExec=/bin/sh\nStartupWMClass=Mail\nIcon=" +
                iconPath.toUtf8() + "\n");
}

// A model manager with the full catalogue but an empty support folder, so the menu has models to
// name and none installed. Its settings are kept in memory, and its download hub is set to the
// loopback interface.
std::unique_ptr<ModelManagerViewModel> modelManager(const QString& support) {
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = std::make_shared<InMemorySettingsStore>();
  dependencies.locations = std::make_shared<platform::FakeFileLocations>(support);
  dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
  ModelDownloadTransport transport;
  transport.hub = {QStringLiteral("127.0.0.1"), 9};
  dependencies.downloader = VerifiedModelDownloader(transport);
  dependencies.catalogue = {VerifiedModelCatalog::allModels(), VerifiedEngineCatalog::engines()};
  return std::make_unique<ModelManagerViewModel>(std::move(dependencies), modelstest::inertCallbacks());
}

// Finds the menu anywhere below the root by its object name. A missing menu is reported and the
// run goes on, so the picture that follows would show the panel without it.
void openMenu(QQuickView* view, const char* name) {
  if (QObject* menu = view->rootObject()->findChild<QObject*>(QString::fromLatin1(name)))
    QMetaObject::invokeMethod(menu, "open");
  else
    std::fprintf(stderr, "problem: no %s\n", name);
}

// Stays silent when the menu is missing, as opening it has already reported that.
void closeMenu(QQuickView* view, const char* name) {
  if (QObject* menu = view->rootObject()->findChild<QObject*>(QString::fromLatin1(name)))
    QMetaObject::invokeMethod(menu, "close");
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the application object, because Qt may start threads with it.
  pellumar::testing::PrivatePulseServer::nameTheSocketBeforeThreadsStart();
  QGuiApplication app(argc, argv);
  // Qt would otherwise end the program when the panel, its last window, closes.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Fixes the language and the forms of dates and numbers, so the pictures do not vary with the
  // desktop's own locale.
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  app::testing::ShotFolder shots(app);

  platform::FakeDisplayAccessibility accessibility;
  // The tokens are given the address of this object, which lives until main returns.
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  // The microphones: two sources of the private server (the monitor of its null sink "test" is
  // none, and never listed).
  pellumar::testing::PrivatePulseServer pulse;
  // Nothing can be shown without the sound server, so the program stops with 1; a panel that never
  // appears ends it with 2.
  if (!pulse.start()) {
    std::fprintf(stderr, "problem: the private sound server did not start: %s\n", qUtf8Printable(pulse.error()));
    return 1;
  }
  // Loads a silent source that stands in for a microphone. The result is returned because its
  // output holds the number of the loaded module, which is needed to unload it again.
  const auto source = [&](const char* name, const char* description) {
    const auto loaded = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                                                             QStringLiteral("source_name=") + QString::fromLatin1(name),
                                                             QStringLiteral("description=") + QString::fromLatin1(description)});
    if (!loaded.ok) std::fprintf(stderr, "problem: no microphone %s: %s\n", name, qUtf8Printable(loaded.output));
    return loaded;
  };
  source("headset", "Headset");
  const auto second = source("second", "Desk");
  auto services = desktopSettingsServices(nullptr);
  // The desktop's own stores are swapped for ones in memory, so the pictures neither depend on the
  // user's settings nor change them.
  services.defaults = std::make_shared<InMemorySettingsStore>();
  services.standardStore = std::make_shared<InMemorySettingsStore>();
  services.launchAtLogin.reset();
  SettingsViewModel settings(std::move(services), SettingsViewModel::Initial{}, settingstest::inertCallbacks());

  QTemporaryDir support;
  QTemporaryDir desktopData;
  // The entry has to be on disk before the applications are made from this folder below, as their
  // reading starts at once.
  writeMailEntry(desktopData);
  auto models = modelManager(support.path());

  TrayPanelController::TabServices tabs;
  // The panel borrows the models and the settings by plain pointer. Both are declared before it,
  // so they are destroyed after it.
  tabs.models = models.get();
  tabs.settings = &settings;
  tabs.standardStore = std::make_shared<InMemorySettingsStore>();
  tabs.applications = platform::makeDesktopApplications({desktopData.path()}, platform::DesktopEntryReading::inBackgroundNow);
  // The panel's feedback timers (a copy's, the clear-all's arming) run on a clock the program
  // moves, so a picture never catches one ending on the wall clock.
  std::vector<platform::FakeOneShotTimer*> timers;
  // The timers belong to the panel; the list keeps plain pointers to them and is used only while
  // the panel lives.
  tabs.makeTimer = [&timers]() -> std::unique_ptr<OneShotTimer> {
    auto timer = std::make_unique<platform::FakeOneShotTimer>();
    timers.push_back(timer.get());
    return timer;
  };
  // No pasteboard and no clock were set in the tabs, so the fixture supplies its fake pasteboard
  // and the current time.
  app::testing::TrayPanelFixture panel(std::move(tabs));
  auto& controller = *panel.controller;
  // Taken once, so the distances between the stored dictations, and with them their order, are
  // exact.
  const QDateTime now = QDateTime::currentDateTime();

  // The Now tab without transcripts, in each phase.
  controller.show(QRect(), QPoint(400, 40));
  if (!QTest::qWaitForWindowExposed(controller.window())) return 2;
  QQuickView* view = controller.window();
  shots.save(view, QStringLiteral("now-idle-0-transcripts"), 450);
  const std::pair<DictationPhase, const char*> phases[] = {
      {DictationPhase::listening(), "now-listening"},     {DictationPhase::transcribing(), "now-transcribing"},
      {DictationPhase::reviewing(), "now-review"},        {DictationPhase::inserting(), "now-inserting"},
      {DictationPhase::error(QStringLiteral("The microphone stopped sending sound.")), "now-error"},
  };
  for (const auto& [phase, name] : phases) {
    panel.state.setPhase(phase);
    shots.save(view, QString::fromLatin1(name), 450);
  }
  // The last phase shown was an error, which would otherwise stay in the status line of all the
  // later pictures.
  panel.state.setPhase(DictationPhase::idle());

  // Passes on three arguments or four, with the outcome as the optional last one. A failure is
  // noted for the exit code and does not stop the run.
  const auto store = [&](auto&&... arguments) {
    if (!panel.storeDictation(arguments...)) shots.fail(QStringLiteral("a dictation was not stored"));
  };

  // One transcript, then three, one of them copied.
  store(QStringLiteral("Remember to buy oat milk."), now.addSecs(-60), QStringLiteral("Notes"));
  panel.model.reload();
  shots.save(view, QStringLiteral("now-1-transcript"), 450);
  store(QStringLiteral("Thanks for the notes, I'll send the draft tomorrow."), now.addSecs(-40), QStringLiteral("Mail"));
  store(QStringLiteral("Let's meet at half past three."), now.addSecs(-20), QStringLiteral("Mail"));
  panel.model.reload();
  // Index 1 is the second newest, the text stored 40 seconds back.
  controller.nowTab().copyTranscript(1);
  shots.save(view, QStringLiteral("now-3-transcripts-c2-copied"), 450);

  // The copy's feedback ends, as it does that long after the copy.
  for (platform::FakeOneShotTimer* timer : timers) timer->advance(TrayPanelNowTab::copiedFeedbackSeconds);
  shots.letPass(800);
  // The sound server tells the catalogue of a source loaded or unloaded in its own time.
  const auto listsSecondMicrophone = [&](bool listed) {
    const bool told = QTest::qWaitFor(
        [&] {
          // The list is asked for again on each round, as the server may take a while to report
          // the change.
          settings.refreshMicrophones();
          const auto& devices = settings.microphones();
          const bool found = std::any_of(devices.begin(), devices.end(),
                                         [](const MicrophoneDevice& device) { return device.id == QLatin1String("second"); });
          // An empty list does not count as an answer. It would otherwise pass for "the second
          // microphone is gone" before the server had reported anything.
          return found == listed && !devices.empty();
        },
        10'000);
    if (!told) shots.fail(listed ? QStringLiteral("the second microphone is never listed")
                                 : QStringLiteral("the unplugged microphone stays listed"));
  };
  // The menus: two microphones with the second chosen, then the second unplugged.
  if (second.ok) listsSecondMicrophone(true);
  // The choice is made once and kept while the source is unloaded, so the second picture shows a
  // chosen microphone that is no longer there.
  controller.nowTab().chooseMicrophone(QStringLiteral("second"));
  openMenu(view, "inputDeviceRowMenu");
  shots.save(view, QStringLiteral("now-device-menu-two-microphones"), 450);
  closeMenu(view, "inputDeviceRowMenu");
  // Only a successful load printed a module number. It is trimmed because the tool ends its output
  // with a line break.
  if (second.ok) {
    pulse.tool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), second.output.trimmed()});
    listsSecondMicrophone(false);
  }
  // The menu was closed before the source went away and is opened afresh, so it is built from the
  // new list.
  openMenu(view, "inputDeviceRowMenu");
  shots.save(view, QStringLiteral("now-device-menu-microphone-unplugged"), 450);
  closeMenu(view, "inputDeviceRowMenu");
  openMenu(view, "sttModelRowMenu");
  shots.save(view, QStringLiteral("now-model-menu"), 450);
  closeMenu(view, "sttModelRowMenu");

  // The History tab.
  panel.model.setTab(TrayPanelModel::historyTab);
  // Long enough that a collapsed card cannot show it all, which gives the expanded card something
  // to reveal. Its outcome is also a different one: copied but not inserted.
  store(QStringLiteral("The quarterly numbers look good overall, but the travel budget needs a "
                       "second look before Friday, and please ask Dana whether the vendor "
                       "contract renews automatically or needs a signature this month."),
        now.addDays(-1), QStringLiteral("Mail"), storage::DictationStatus::copiedOnly);
  // For a failed outcome the storing helper keeps no transcript, so this text does not reach the
  // card; the application's name does.
  store(QStringLiteral("Call the dentist."), now.addDays(-4), QStringLiteral("xterm"), storage::DictationStatus::failed);
  panel.model.reload();
  shots.save(view, QStringLiteral("history-records"), 450);
  // A copy of the list, so expanding a card, which may change the tab's own list, does not disturb
  // the loop.
  const QVariantList cards = controller.historyTab().cards();
  for (const auto& card : cards) {
    if (card.toMap()[QStringLiteral("text")].toString().startsWith(QLatin1String("The quarterly")))
      controller.historyTab().toggleExpanded(card.toMap()[QStringLiteral("id")].toString());
  }
  // The search leaves just the expanded card in the picture.
  panel.model.setSearchText(QStringLiteral("quarterly"));
  shots.save(view, QStringLiteral("history-card-expanded"), 450);
  panel.model.setSearchText(QString());
  // One click arms the button. The fake timers do not move by themselves, so it is still armed
  // when the picture is taken.
  controller.historyTab().clickClearAll();
  shots.save(view, QStringLiteral("history-delete-all-armed"), 450);
  // Disarms the button again. Without this the next click would count as the second one and delete
  // at once, and the one after it would arm the button anew, leaving it armed in the empty
  // picture.
  controller.historyTab().resetViewState();
  panel.model.setSearchText(QStringLiteral("zebra"));
  shots.save(view, QStringLiteral("history-search-no-match"), 450);
  panel.model.setSearchText(QString());
  // Two clicks with no time passing between them: the first arms and the second deletes.
  controller.historyTab().clickClearAll();
  controller.historyTab().clickClearAll();
  shots.save(view, QStringLiteral("history-empty"), 450);
  // The model reads this switch through its callback, so it takes the reload to bring the change
  // to the panel.
  panel.historyOn = false;
  panel.model.reload();
  shots.save(view, QStringLiteral("history-off"), 450);

  // Reports the failures gathered on the way, so one bad picture does not keep the others from
  // being made.
  return shots.exitCode();
}
