// Pictures of the first-run screen for a look by eye: the welcome page (moving, and still with
// the desktop's animations off), the permissions with one missing and with both allowed, the
// shortcuts and the language step. A test program, never installed; it fails on any QML warning
// or error, and when two still pictures a second apart differ.
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

#include "OnboardingScreenRig.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)

namespace {

int qmlProblems = 0;

void countProblems(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool fromQml = message.contains(QLatin1String(".qml")) || (context.category && QByteArray(context.category).startsWith("qt.qml"));
  if (type != QtDebugMsg && type != QtInfoMsg && fromQml) ++qmlProblems;
  std::fprintf(stderr, "%s%s\n", type == QtDebugMsg || type == QtInfoMsg ? "" : "problem: ",
               qUtf8Printable(qFormatLogMessage(type, context, message)));
}

QImage grab(QQuickWindow* window, int waitMs) {
  QTest::qWait(waitMs);
  return window->grabWindow();
}

bool save(const QImage& picture, const QString& path) {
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
  const auto path = [&](const char* name) { return folder.filePath(QString::fromLatin1(name) + tail); };
  qInstallMessageHandler(countProblems);

  using pellumar::app::testing::OnboardingWindowRig;
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(935, 720);

  bool ok = true;
  ok = save(grab(window, 1600), path("onboarding-welcome")) && ok;
  window->resize(935, 560);
  ok = save(grab(window, 1600), path("onboarding-welcome-short")) && ok;
  window->resize(935, 720);

  // The desktop's animations off: the finished picture, standing still.
  pellumar::app::testing::displayAccessibility().setReduceMotion(true);
  const QImage still = grab(window, 400);
  const QImage later = grab(window, 1000);
  ok = save(still, path("onboarding-welcome-still")) && ok;
  if (still != later) {
    std::fprintf(stderr, "problem: the still welcome changed within a second\n");
    ok = false;
  }
  pellumar::app::testing::displayAccessibility().setReduceMotion(false);

  rig.permissions->trusted = false;
  rig.screen->continueForward();
  ok = save(grab(window, 700), path("onboarding-permissions-one-missing")) && ok;
  rig.permissions->trusted = true;
  rig.settings->refreshSystemStatus();
  ok = save(grab(window, 700), path("onboarding-permissions-allowed")) && ok;

  rig.screen->continueForward();
  ok = save(grab(window, 700), path("onboarding-shortcuts")) && ok;
  window->resize(935, 520);
  ok = save(grab(window, 700), path("onboarding-shortcuts-short")) && ok;
  window->resize(935, 720);

  rig.screen->continueForward();
  ok = save(grab(window, 700), path("onboarding-language")) && ok;
  rig.screen->chooseMenuLanguage(QStringLiteral("de"));
  ok = save(grab(window, 500), path("onboarding-language-other")) && ok;
  return ok && qmlProblems == 0 ? 0 : 1;
}
