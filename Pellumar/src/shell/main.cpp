#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <whisper.h>

#include "flow/commandline/SingleInstance.h"
#include "flow/filetranscription/FileTranscriptionScratchFolder.h"
#include "flow/recovery/RetryWorkspace.h"
#include "VornDotMatrixView.h"
#include "shell/PellumarApplication.h"
#include "shell/lifecycle/TerminationSignals.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/identity/DictationURLAction.h"
#include "pellumar/platform/audio/PartialRecordingRecovery.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/desktop/OwnSessionBus.h"
#include "pellumar/storage/crypto/CryptoProcess.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/runtime/download/StaleDownloadSweep.h"
#include "pellumar/storage/audioexport/AudioArchiveExporter.h"
#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"

PELLUMAR_LOG_CATEGORY(appLog, "Application")

// Decode threads that wait sleep rather than spin (DecodeThreadWaits.h).
PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING();

// The screens (the settings window, the overlay) and the design system they are drawn with,
// linked in statically.
Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)

namespace {

const char usage[] =
    "Usage: Pellumar [options] [pellumar:link | file ...]\n"
    "Starts Pellumar in the system tray. A second start opens the running application's window,\n"
    "or hands it the links and files given here. 'pellumar toggle' and its siblings start and stop\n"
    "dictations from a desktop shortcut (see 'pellumar --help').\n"
    "\n"
    "  -h, --help     Shows this help and exits.\n"
    "  -v, --version  Prints the version and the speech library it was built with, and exits.\n"
    "Qt's standard options (-platform, -display, -style, ...) are accepted too.\n";

// How long an end that skips the teardown waits for the settings still being written.
constexpr std::chrono::milliseconds settingsWriteBound{2'000};

// A usage error ends as the command-line program's do.
constexpr int usageErrorStatus = 2;

bool isOption(const char* argument, const char* shortName, const char* longName) {
  return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    if (isOption(argv[index], "-h", "--help")) {
      std::fputs(usage, stdout);
      return 0;
    }
    if (isOption(argv[index], "-v", "--version")) {
      std::printf("Pellumar %s (whisper.cpp %s)\n", PELLUMAR_VERSION, whisper_version());
      return 0;
    }
  }
  pellumar::storage::startCryptoForTheProcess();
  pellumar::platform::chooseQtPlatformForSession();
  if (const auto missing = pellumar::platform::missingDesktopDisplay()) {
    // Either kind of session will do; the reason names the one this process tried.
    std::fprintf(stderr,
                 "Pellumar needs a desktop display (Wayland or X11), and %s. Start it inside a Wayland or X11 "
                 "desktop session, or set WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY to a running "
                 "X server.\n",
                 qUtf8Printable(*missing));
    return 1;
  }

  // Outside a desktop session the application brings its own bus, which ends with the process.
  const auto ownSessionBus = pellumar::platform::OwnSessionBus::startIfMissing();
  QApplication app(argc, argv);
  // Qt has taken its own options out of the arguments; what the desktop passes besides them is
  // links and files (%u), so whatever else looks like an option is one nobody knows.
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype index = 1; index < arguments.size(); ++index) {
    if (arguments.at(index).startsWith(QLatin1Char('-'))) {
      std::fprintf(stderr, "Pellumar: unknown option \"%s\". See 'Pellumar --help'.\n",
                   qUtf8Printable(arguments.at(index)));
      return usageErrorStatus;
    }
  }
  QApplication::setApplicationName(QStringLiteral("Pellumar"));
  QApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));
  // A tray application: closing a window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  // A second start hands its links to the running application and ends.
  const QStringList openedLinks = pellumar::app::linksInArguments(arguments);
  // Recordings opened with the application travel the same way, as "file:" URLs.
  const QStringList openedFiles = pellumar::app::openedFilesInArguments(arguments);
  const auto instanceSocket = pellumar::app::SingleInstance::socketPath(
      pellumar::platform::mainBundleIdentifier().value_or(QStringLiteral("com.pellumar.app")));
  std::unique_ptr<pellumar::app::SingleInstance> instance;
  if (!instanceSocket) {
    // Better two running copies than links handed to a socket someone else may have planted.
    qCWarning(appLog, "Starting without the single-instance socket: %s; links opened by a later start "
              "won't reach this one", qUtf8Printable(instanceSocket.error().message));
  } else {
    // A start with nothing to hand over asks for the window: on a desktop without a tray it is
    // the way back in.
    QStringList messages = openedLinks + openedFiles;
    if (messages.isEmpty())
      messages << pellumar::app::SingleInstance::commandPrefix + pellumar::app::SingleInstance::showWindowCommand;
    auto start = pellumar::app::SingleInstance::startOrHandOver(*instanceSocket, messages);
    if (start.handedOver) {
      qCInfo(appLog, "Pellumar is already running; handed it %lld link(s) and file(s)",
             static_cast<long long>(openedLinks.size() + openedFiles.size()));
      return 0;
    }
    instance = std::move(start.instance);
  }
  pellumar::app::PellumarApplication application(pellumar::app::PellumarApplication::forThisDesktop());
  // Links may arrive from now on; they wait until the launch is complete.
  if (instance) {
    QObject::connect(instance.get(), &pellumar::app::SingleInstance::linkReceived, &application,
                     [&application](const QString& message) {
                       if (pellumar::app::isOpenedFile(message)) {
                         application.transcribeRecordings({QUrl(message)});
                       } else {
                         application.openLink(message);
                       }
                     });
    // The command-line program's commands (`pellumar toggle`) and a second start's request for
    // the window: from the user's own programs, so no link switch applies.
    QObject::connect(instance.get(), &pellumar::app::SingleInstance::commandReceived, &application,
                     [&application](const QString& command) {
                       if (command == pellumar::app::SingleInstance::showWindowCommand) {
                         application.showSettingsWindow();
                       } else if (const auto action = pellumar::DictationURLActions::fromString(command)) {
                         application.performCommand(*action);
                       } else {
                         qCWarning(appLog, "Ignored an unknown command from the command line");
                       }
                     });
  }
  for (const auto& link : openedLinks) application.openLink(link);
  QList<QUrl> recordings;
  for (const auto& file : openedFiles) recordings << QUrl(file);
  application.transcribeRecordings(recordings);

  // What a killed run left behind: recordings are made playable again for later recovery, the
  // temporary files of downloads go. Files another process is still writing are left alone.
  pellumar::recoverPartialRecordings(pellumar::AudioRecorder::defaultRecordingsFolder());
  pellumar::StaleDownloadSweep::run(pellumar::StaleDownloadSweep::downloadsFolder());
  if (const auto store = pellumar::StaleDownloadSweep::packageDownloadsFolder(pellumar::platform::XdgFileLocations())) {
    pellumar::StaleDownloadSweep::run(*store);
  }
  // Copies a retry from the history made and a killed run never removed.
  if (const int swept = pellumar::app::RetryWorkspace::sweepLeftovers(); swept > 0)
    qCInfo(appLog, "Removed %d leftover retry folder(s)", swept);
  // The opened recordings an audio export that a killed run never finished left beside its zip.
  if (const int swept = pellumar::storage::AudioArchiveExporter::sweepLeftovers(
          pellumar::storage::AudioArchiveExporter::defaultEnvironment().temporaryDirectory);
      swept > 0)
    qCInfo(appLog, "Removed %d leftover audio export folder(s)", swept);
  // The window audio of file transcriptions that a killed run, this program's or the command-line
  // program's, left behind.
  if (const int swept = pellumar::app::FileTranscriptionScratchFolder::sweepLeftovers(
          pellumar::platform::XdgFileLocations(),
          pellumar::RuntimeIdentity::policy(pellumar::platform::mainBundleIdentifier(), {}));
      swept > 0)
    qCInfo(appLog, "Removed %d leftover file transcription folder(s)", swept);

  pellumar::app::TerminationSignals terminationSignals;
  QObject::connect(&terminationSignals, &pellumar::app::TerminationSignals::terminationRequested, &application,
                   [&application](int signalNumber) {
                     qCInfo(appLog, "Termination requested by signal %d", signalNumber);
                     application.quit();
                   });

  // The overlay's voice drawing follows the chosen dot style, read again at each overlay setting change.
  pellumar::app::VornDotMatrixView::useSettingsStore(application.identitySettings(),
                                                     &application.overlayNotifications());
  application.launch();
  qCInfo(appLog, "Pellumar %s started (whisper.cpp %s)", PELLUMAR_VERSION, whisper_version());
  const int status = app.exec();
  qCInfo(appLog, "Pellumar quit");
  if (application.termination().abandonedStep()) {
    // The step that overran the bound (a model still loading, a write that never answered) is
    // still running; tearing the application down would wait for it after all. The settings
    // changed last get a bounded time to reach their files; then what was saved is on disk, so
    // the process ends here.
    if (!pellumar::platform::ProcessSettings::shared().waitUntilWritten(settingsWriteBound))
      qCWarning(appLog, "Some settings changed last could not be written before the end");
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
