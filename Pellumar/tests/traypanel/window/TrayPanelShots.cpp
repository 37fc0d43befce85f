// Pictures of the tray panel for a look by eye: the Now tab at rest and while listening, and the
// History tab's strip. A test program, never installed; it fails on any QML warning or error.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "traypanel/window/TrayPanelFixture.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)

namespace {

int qmlProblems = 0;

void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = message.contains(QLatin1String(".qml")) || (context.category && QByteArray(context.category).startsWith("qt.qml"));
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

bool save(QQuickWindow* window, const QString& path) {
  QTest::qWait(400);
  const QImage picture = window->grabWindow();
  if (picture.isNull() || !picture.save(path)) {
    std::fprintf(stderr, "problem: could not write %s\n", qUtf8Printable(path));
    return false;
  }
  std::printf("%s\n", qUtf8Printable(path));
  return true;
}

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

  pellumar::app::testing::TrayPanelFixture panel;
  const QDateTime now = QDateTime::currentDateTime();
  bool ok = true;
  ok &= panel.storeDictation(QStringLiteral("Thanks for the notes, I'll send the draft tomorrow."), now.addSecs(-300),
                       QStringLiteral("Mail"));
  ok &= panel.storeDictation(QStringLiteral("Remember to buy oat milk."), now.addSecs(-60), QStringLiteral("Notes"));
  auto& controller = *panel.controller;

  controller.show(QRect(), QPoint(400, 40));
  if (!QTest::qWaitForWindowExposed(controller.window())) return 2;
  ok &= save(controller.window(), folder.filePath(QStringLiteral("panel-now") + tail));

  panel.state.setPhase(pellumar::DictationPhase::listening());
  ok &= save(controller.window(), folder.filePath(QStringLiteral("panel-now-listening") + tail));
  panel.state.setPhase(pellumar::DictationPhase::idle());

  panel.model.setTab(pellumar::app::MenuBarPanelModel::historyTab);
  ok &= save(controller.window(), folder.filePath(QStringLiteral("panel-history-strip") + tail));

  if (qmlProblems > 0) std::fprintf(stderr, "problem: %d QML warning(s)\n", qmlProblems);
  return ok && qmlProblems == 0 ? 0 : 1;
}
