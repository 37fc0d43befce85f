// Pictures of the settings window for a look by eye: the sidebar with the History badge (on
// another row and on History itself), the Models page in its states with its toast, and the error
// banner beside the two button styles. (Every section with its page, as the application builds
// them, is drawn by the assembled application's test of the window.) A test program, never
// installed; it fails on any QML warning or error.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "InertWindowHooks.h"
#include "DesignSystem.h"
#include "pellumar/platform/qwen3asr/UnavailableQwen3AsrRuntime.h"
#include "flow/engine/EngineUnavailableReasons.h"
#include "support/ShotFolder.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "screens/settingswindow/SettingsWindowController.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
// The Dictation page previews the voice with the overlay's items.
Q_IMPORT_QML_PLUGIN(Pellumar_OverlayPlugin)

namespace {

using pellumar::app::testing::findItem;
using pellumar::app::testing::pageFlickable;
using pellumar::app::testing::scrollTo;

// The shared pieces the pages place themselves, on the page canvas.
const char* const componentsPage = R"(
import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

Rectangle {
    width: 560
    height: 360
    color: VornTokens.insights.canvas
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14
        ErrorBanner { message: "The model could not be loaded." }
        ErrorBanner {
            message: "Pellumar could not reach the microphone. Check that no other application holds it, that it is plugged in, and that the desktop lets Pellumar record; then try the step again."
        }
        RowLayout {
            spacing: 12
            VornPrimaryButton { text: "Continue" }
            VornSecondaryButton { text: "Back" }
            VornPrimaryButton { text: "OK"; minWidth: 96 }
            VornPrimaryButton { text: "Disabled"; enabled: false }
        }
        RowLayout {
            spacing: 12
            VornPrimaryButton { text: "Download and prepare the model"; faceHeight: 40 }
            VornSecondaryButton { text: "Small"; faceHeight: 24 }
            VornSecondaryButton { objectName: "focused"; text: "Focused" }
        }
        Item { Layout.fillHeight: true }
    }
}
)";

pellumar::app::ModelsPageInputs modelsInputs() {
  pellumar::app::ModelsPageInputs inputs;
  inputs.whisperModels = pellumar::VerifiedModelCatalog::allModels();
  inputs.engines = pellumar::VerifiedEngineCatalog::engines();
  // The reasons this desktop gives for the engines it cannot run, as the application sets them.
  inputs.unavailableReasons = pellumar::app::EngineUnavailableReasons::forThisDesktop();
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // Let the page's entrance and the pill's glide finish.
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 700); };

  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  pellumar::InMemorySettingsStore store;
  pellumar::app::SettingsNotifications notifications;
  pellumar::app::SettingsWindowController controller(store, notifications, pellumar::app::windowtest::inertWindowHooks());
  pellumar::app::ModelsPageModel::Actions modelsActions;
  pellumar::testing::setInert(modelsActions.selectEngine, modelsActions.cancelDownload, modelsActions.refresh,
                              modelsActions.setLanguageProfile);
  controller.useModelsPage(std::make_unique<pellumar::app::ModelsPageModel>(store, std::move(modelsActions)));
  pellumar::app::ModelsPageModel& modelsPage = *controller.modelsPage();
  modelsPage.setInputs(modelsInputs());
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  auto& root = controller.root();
  root.setRecoveryCount(3);
  root.select(QStringLiteral("General"));
  save(window, QStringLiteral("sidebar-badge"));
  root.select(QStringLiteral("History"));
  save(window, QStringLiteral("sidebar-badge-selected"));
  root.select(QStringLiteral("Models"));
  root.modelMismatch()->raise(QStringLiteral("This model does not speak Hindi"),
                              QStringLiteral("Parakeet TDT transcribes English only. Choose a Whisper model for Hindi dictation."));
  shots.letPass(300);
  save(window, QStringLiteral("models-toast"));
  // The Models page in its states.
  {
    namespace EngineIdentifiers = pellumar::EngineIdentifiers;
    const QString small = EngineIdentifiers::whisperSmall;
    const QString large = EngineIdentifiers::whisperLargeV3Turbo;
    const QString parakeet = EngineIdentifiers::parakeetTDTv3;
    // The formatting card of the local text model, which this build runs.
    const QString qwen = QStringLiteral("qwen3-1.7b-4bit");
    root.modelMismatch()->setAlert(std::nullopt);
    shots.letPass(400);
    struct State {
      const char* name;
      std::function<void(pellumar::app::ModelsPageInputs&)> change;
      QString scrolledTo;  // an item's name; "end" for the end of the page
      QString expanded;
    } states[] = {
        {"models-nothing-installed", [](auto&) {}, QString(), QString()},
        {"models-downloading", [&](auto& in) { in.downloads[small] = {0.42, false, false}; }, QStringLiteral("voiceModels"), QString()},
        {"models-verifying", [&](auto& in) { in.downloads[small] = {1.0, true, false}; }, QStringLiteral("voiceModels"), QString()},
        // The last stage of a download that makes the engine ready for this computer.
        {"models-preparing", [&](auto& in) { in.downloads[small] = {1.0, false, true}; }, QStringLiteral("voiceModels"), QString()},
        {"models-in-use",
         [&](auto& in) {
           in.installedModelIDs = {small, large};
           in.activeEngineID = small;
         },
         QString(), QString()},
        {"models-in-use-list",
         [&](auto& in) {
           in.installedModelIDs = {small, large};
           in.activeEngineID = small;
         },
         QStringLiteral("voiceModels"), large},
        // A failed download is told in the row that was pressed, with Retry.
        {"models-failed-download",
         [&](auto& in) {
           in.failures[small] = pellumar::app::EngineDownloadFailure::of(
               pellumar::DownloadNetworkFailure{QStringLiteral("Host huggingface.co not found")});
           in.errorMessage = in.failures[small].detail;
         },
         QStringLiteral("voiceModels"), QString()},
        {"models-failed-verification",
         [&](auto& in) {
           in.failures[small] = pellumar::app::EngineDownloadFailure::of(pellumar::VerifiedModelDownloadError::checksumMismatch);
           in.errorMessage = in.failures[small].detail;
         },
         QStringLiteral("voiceModels"), QString()},
        // An error that belongs to no row stays at the foot of the page.
        {"models-error-at-foot",
         [&](auto& in) { in.errorMessage = QStringLiteral("The selected model could not be verified and was disabled."); },
         QStringLiteral("end"), QString()},
        {"models-unsupported", [](auto&) {}, QStringLiteral("modelRow-") + EngineIdentifiers::parakeetTDTv3,
         EngineIdentifiers::parakeetTDTv3},
        // An engine whose runtime this system does not have: its reason, and no download.
        {"models-engine-without-runtime",
         [&](auto& in) {
           in.unavailableReasons[EngineIdentifiers::qwen3ASR] =
               pellumar::platform::UnavailableQwen3AsrRuntime().unavailableReason().value_or(QString());
         },
         QStringLiteral("modelRow-") + EngineIdentifiers::qwen3ASR, EngineIdentifiers::qwen3ASR},
        // The Parakeet row, which this build runs, through its download to the model in use.
        {"models-parakeet-downloading",
         [&](auto& in) {
           in.localRunners = {parakeet};
           in.downloads[parakeet] = {0.42, false, false};
         },
         QStringLiteral("voiceModels"), QString()},
        {"models-parakeet-ready",
         [&](auto& in) {
           in.localRunners = {parakeet};
           in.installedEngineIDs = {parakeet};
         },
         QStringLiteral("voiceModels"), QString()},
        // A Whisper model and the Parakeet preset on this computer, listed first.
        {"models-whisper-and-parakeet-installed",
         [&](auto& in) {
           in.localRunners = {parakeet};
           in.installedEngineIDs = {parakeet};
           in.installedModelIDs = {small};
         },
         QStringLiteral("voiceModels"), QString()},
        {"models-parakeet-in-use",
         [&](auto& in) {
           in.localRunners = {parakeet};
           in.installedEngineIDs = {parakeet};
           in.activeEngineID = parakeet;
         },
         QString(), QString()},
        // The Qwen3 1.7B formatting card through its download to the model in use.
        {"models-qwen3-downloading",
         [&](auto& in) {
           in.localRunners = {qwen};
           in.downloadingFormattingID = qwen;
           in.formattingDownload = pellumar::app::ModelManagerViewModel::EngineDownloadState{0.42, false, false};
         },
         QStringLiteral("modelRow-") + qwen, QString()},
        {"models-qwen3-ready",
         [&](auto& in) {
           in.localRunners = {qwen};
           in.installedFormattingIDs = {qwen};
         },
         QStringLiteral("modelRow-") + qwen, QString()},
        {"models-qwen3-in-use",
         [&](auto& in) {
           in.localRunners = {qwen};
           in.installedFormattingIDs = {qwen};
           in.selectedFormattingID = qwen;
         },
         QStringLiteral("modelRow-") + qwen, QString()},
        // The taggers where the ONNX runner is: one installed and in use, the other listed with
        // why it is not fetched (no version of its files is published).
        {"models-tagger-in-use",
         [&](auto& in) {
           const QString ondrel = QStringLiteral("velloc-ondrel-1.0");
           const QString cavrel = QStringLiteral("velloc-cavrel-1.0");
           in.localRunners = {ondrel, cavrel};
           in.unpublishedFormattingIDs = {ondrel, cavrel};
           in.installedFormattingIDs = {ondrel};
           in.selectedFormattingID = ondrel;
         },
         QStringLiteral("modelRow-velloc-cavrel-1.0"), QString()},
        {"models-recommendation",
         [](auto& in) { in.hardware = pellumar::HardwareProfile(16ULL << 30, 8, QStringLiteral("x86_64"), 0); }, QString(),
         QString()},
        {"models-language-translating",
         [&](auto& in) {
           in.installedModelIDs = {small};
           in.activeEngineID = small;
           in.languageProfile = {QStringLiteral("fr"), pellumar::TranscriptionOutputMode::englishTranslation};
         },
         QStringLiteral("languageSection"), QString()},
        {"models-engine-without-card",
         [](auto& in) {
           in.activeEngineID = QStringLiteral("fixture-engine");
           in.activeEngineDisplayName = QStringLiteral("Fixture Engine");
         },
         QString(), QString()},
    };
    for (const State& state : states) {
      auto inputs = modelsInputs();
      state.change(inputs);
      modelsPage.setInputs(inputs);
      if (modelsPage.expandedID() != state.expanded) modelsPage.toggle(state.expanded.isEmpty() ? modelsPage.expandedID() : state.expanded);
      shots.letPass(100);
      if (QQuickItem* flickable = pageFlickable(window)) flickable->setProperty("contentY", 0);
      if (!state.scrolledTo.isEmpty()) scrollTo(window, state.scrolledTo == QLatin1String("end") ? QString() : state.scrolledTo);
      save(window, QString::fromLatin1(state.name));
    }
    // The spoken-language list, open over the page.
    if (QQuickItem* picker = findItem(window->contentItem(), QStringLiteral("spokenLanguagePicker"))) {
      scrollTo(window, QStringLiteral("languageSection"));
      QMetaObject::invokeMethod(picker, "clicked");
      shots.letPass(300);
      save(window, QStringLiteral("models-language-list"));
      QMetaObject::invokeMethod(picker, "clicked");
      shots.letPass(300);
    }
  }
  // A window shorter than the rows need: each keeps 34, and the list scrolls.
  window->setMinimumSize(QSize(600, 300));
  window->resize(900, 420);
  root.select(QStringLiteral("General"));
  save(window, QStringLiteral("sidebar-short-window"));

  // Tiled beside a terminal, as sway does at any width: the page keeps the width the minimum
  // leaves it and scrolls sideways, with its bar, to its far edge.
  window->setMinimumSize(QSize(1, 1));
  window->resize(640, 560);
  for (const QString& section : {QStringLiteral("General"), QStringLiteral("Models")}) {
    root.select(section);
    shots.letPass(300);
    QQuickItem* room = findItem(window->contentItem(), QStringLiteral("settingsPageRoom"));
    if (!room) return 2;
    const QString name = QStringLiteral("squeezed-") + section.toLower();
    save(window, name);
    room->setProperty("contentX", room->property("contentWidth").toDouble() - room->width());
    save(window, name + QStringLiteral("-scrolled"));
  }

  QTemporaryDir scratch;
  QFile source(scratch.filePath(QStringLiteral("Components.qml")));
  if (!source.open(QIODevice::WriteOnly) || source.write(componentsPage) < 0) return 2;
  source.close();
  QQuickView components;
  pellumar::design::DesignSystem::addImportPath(*components.engine());
  components.setSource(QUrl::fromLocalFile(source.fileName()));
  QQuickItem* content = components.rootObject();
  if (!content) return 2;
  components.show();
  if (!QTest::qWaitForWindowExposed(&components)) return 2;
  components.requestActivate();
  // Without a window manager the view may never become active; the focus ring shows regardless.
  (void)QTest::qWaitForWindowActive(&components, 2000);
  for (QQuickItem* child : content->findChildren<QQuickItem*>()) {
    if (child->objectName() == QLatin1String("focused")) child->forceActiveFocus(Qt::TabFocusReason);
  }
  save(&components, QStringLiteral("banner-and-buttons"));
  return shots.exitCode();
}
