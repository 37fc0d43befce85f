// Pictures of the Shortcuts screen for a look by eye: the Keyboard page at rest, a tile
// listening, a refused combination, and the first-run variants (the hold tile, the compact
// layout folded and unfolded, its banners). A test program, never installed; it fails on any
// QML warning or error.
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "settingswindow/SettingsWindowController.h"
#include "shortcuts/ShortcutSettingsModel.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

int qmlProblems = 0;

void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = message.contains(QLatin1String(".qml")) || (context.category && QByteArray(context.category).startsWith("qt.qml"));
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

bool save(QQuickWindow* window, const QString& path) {
  QTest::qWait(700);
  const QImage picture = window->grabWindow();
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "problem: could not write %s\n", qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

// The first-run step's embedding: the setup tiles on the page canvas.
const char* const setupPage = R"(
import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

Rectangle {
    id: page
    required property QtObject shortcuts
    property bool compact: false
    property bool progressive: false
    width: 680
    height: 560
    color: VornTokens.insights.canvas
    ShortcutsScreen {
        objectName: "screen"
        x: 24
        y: 24
        width: parent.width - 48
        model: page.shortcuts
        tiles: "setup"
        compactLayout: page.compact
        progressiveSetup: page.progressive
        availableHeight: page.compact ? page.height - 48 : 0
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

  using pellumar::app::ShortcutSettingsModel;
  bool accessibilityAllowed = true;
  ShortcutSettingsModel::Delegate delegate;
  delegate.applyShortcut = [](pellumar::app::ShortcutKind, const pellumar::HotKeyConfiguration&)
      -> pellumar::Status<pellumar::app::HotKeyError> { return pellumar::Done{}; };
  delegate.isAccessibilityAllowed = [&accessibilityAllowed] { return accessibilityAllowed; };
  ShortcutSettingsModel::Initial initial;
  initial.holdToDictateEnabled = true;
  ShortcutSettingsModel model(initial, delegate);

  pellumar::InMemorySettingsStore store;
  pellumar::app::SettingsNotifications notifications;
  pellumar::app::SettingsWindowController controller(store, notifications);
  controller.root().setShortcuts(&model);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(935, 720);

  bool ok = true;
  notifications.postShowSettingsSection(QStringLiteral("Keyboard"));
  ok = save(window, folder.filePath(QStringLiteral("shortcuts-rest") + tail)) && ok;
  model.beginShortcutCapture(pellumar::app::ShortcutKind::dictation);
  ok = save(window, folder.filePath(QStringLiteral("shortcuts-listening") + tail)) && ok;
  model.keyPressed(2, 0, false);
  ok = save(window, folder.filePath(QStringLiteral("shortcuts-refused") + tail)) && ok;
  // A shortcut on the plus key, and a narrow window.
  model.apply({69, pellumar::HotKeyModifiers{pellumar::HotKeyModifiers::control()}, QStringLiteral("+")},
              pellumar::app::ShortcutKind::nextLanguage);
  window->resize(760, 600);
  ok = save(window, folder.filePath(QStringLiteral("shortcuts-plus-narrow") + tail)) && ok;
  window->close();

  QTemporaryDir scratch;
  QFile source(scratch.filePath(QStringLiteral("Setup.qml")));
  if (!source.open(QIODevice::WriteOnly) || source.write(setupPage) < 0) return 2;
  source.close();
  QQuickView setup;
  pellumar::design::DesignSystem::addImportPath(*setup.engine());
  setup.setInitialProperties({{QStringLiteral("shortcuts"), QVariant::fromValue(static_cast<QObject*>(&model))}});
  setup.setSource(QUrl::fromLocalFile(source.fileName()));
  QQuickItem* page = setup.rootObject();
  if (!page) return 2;
  setup.show();
  if (!QTest::qWaitForWindowExposed(&setup)) return 2;
  model.setShortcutError(QString());
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-setup-hold") + tail)) && ok;
  model.beginHoldKeyCapture();
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-setup-hold-listening") + tail)) && ok;
  model.cancelShortcutCapture();
  page->setProperty("compact", true);
  page->setProperty("progressive", true);
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-compact") + tail)) && ok;
  QQuickItem* screen = page->findChild<QQuickItem*>(QStringLiteral("screen"));
  if (screen) screen->setProperty("showsAdditionalShortcuts", true);
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-compact-more") + tail)) && ok;
  accessibilityAllowed = false;
  model.setHoldToDictateEnabled(true);
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-compact-banners") + tail)) && ok;
  model.setHoldToDictateEnabled(false);
  if (screen) screen->setProperty("showsAdditionalShortcuts", false);
  ok = save(&setup, folder.filePath(QStringLiteral("shortcuts-compact-hold-off") + tail)) && ok;
  return ok && qmlProblems == 0 ? 0 : 1;
}
