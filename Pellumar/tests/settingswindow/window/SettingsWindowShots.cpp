// Pictures of the settings window for a look by eye: every section selected, the sidebar with
// the History badge (on another row and on History itself), the Models page's toast, and the
// error banner beside the two button styles. A test program, never installed; it fails on any
// QML warning or error.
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
#include <cstdio>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "settingswindow/SettingsWindowController.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

int qmlProblems = 0;

// What QML reports (a warning names its file); the platform's notes on what it cannot do are not
// faults of the screens.
void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = message.contains(QLatin1String(".qml")) || (context.category && QByteArray(context.category).startsWith("qt.qml"));
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

bool save(QQuickWindow* window, const QString& path) {
  // Let the page's entrance and the pill's glide finish.
  QTest::qWait(700);
  const QImage picture = window->grabWindow();
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "problem: could not write %s\n", qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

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

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QCommandLineParser parser;
  const QCommandLineOption out({QStringLiteral("out")}, QStringLiteral("Folder of the pictures."), QStringLiteral("dir"));
  const QCommandLineOption suffix({QStringLiteral("suffix")}, QStringLiteral("Added to every name (\"-2x\")."),
                                  QStringLiteral("text"));
  parser.addOptions({out, suffix});
  parser.process(app);
  const QDir folder(parser.value(out));
  QDir().mkpath(folder.path());
  const QString tail = parser.value(suffix) + QStringLiteral(".png");
  qInstallMessageHandler(countProblems);

  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  pellumar::InMemorySettingsStore store;
  pellumar::app::SettingsNotifications notifications;
  pellumar::app::SettingsWindowController controller(store, notifications);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(935, 720);

  bool ok = true;
  auto& root = controller.root();
  for (const auto section : pellumar::app::SettingsSections::allCases) {
    const QString name = pellumar::app::SettingsSections::toString(section);
    notifications.postShowSettingsSection(name);
    ok = save(window, folder.filePath(QStringLiteral("section-") + name + tail)) && ok;
  }
  root.setRecoveryCount(3);
  root.select(QStringLiteral("General"));
  ok = save(window, folder.filePath(QStringLiteral("sidebar-badge") + tail)) && ok;
  root.select(QStringLiteral("History"));
  ok = save(window, folder.filePath(QStringLiteral("sidebar-badge-selected") + tail)) && ok;
  root.select(QStringLiteral("Models"));
  root.modelMismatch()->raise(QStringLiteral("This model does not speak Hindi"),
                              QStringLiteral("Parakeet TDT transcribes English only. Choose a Whisper model for Hindi dictation."));
  QTest::qWait(300);
  ok = save(window, folder.filePath(QStringLiteral("models-toast") + tail)) && ok;
  // A window shorter than the rows need: each keeps 34, and the list scrolls.
  window->setMinimumSize(QSize(600, 300));
  window->resize(900, 420);
  root.select(QStringLiteral("General"));
  ok = save(window, folder.filePath(QStringLiteral("sidebar-short-window") + tail)) && ok;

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
  ok = save(&components, folder.filePath(QStringLiteral("banner-and-buttons") + tail)) && ok;
  return ok && qmlProblems == 0 ? 0 : 1;
}
