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
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)

namespace {

QImage grab(QQuickWindow* window, int waitMs) {
  QTest::qWait(waitMs);
  return window->grabWindow();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);

  using pellumar::app::testing::OnboardingWindowRig;
  OnboardingWindowRig rig;
  QQuickWindow* window = rig.show();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(935, 720);

  shots.save(grab(window, 1600), QStringLiteral("onboarding-welcome"));
  window->resize(935, 560);
  shots.save(grab(window, 1600), QStringLiteral("onboarding-welcome-short"));
  window->resize(935, 720);

  // The desktop's animations off: the finished picture, standing still.
  pellumar::app::testing::displayAccessibility().setReduceMotion(true);
  const QImage still = grab(window, 400);
  const QImage later = grab(window, 1000);
  shots.save(still, QStringLiteral("onboarding-welcome-still"));
  if (still != later) shots.fail(QStringLiteral("the still welcome changed within a second"));
  pellumar::app::testing::displayAccessibility().setReduceMotion(false);

  rig.permissions->trusted = false;
  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-one-missing"));
  rig.permissions->trusted = true;
  rig.settings->refreshSystemStatus();
  shots.save(grab(window, 700), QStringLiteral("onboarding-permissions-allowed"));

  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts"));
  window->resize(935, 520);
  shots.save(grab(window, 700), QStringLiteral("onboarding-shortcuts-short"));
  window->resize(935, 720);

  rig.screen->continueForward();
  shots.save(grab(window, 700), QStringLiteral("onboarding-language"));
  rig.screen->chooseMenuLanguage(QStringLiteral("de"));
  shots.save(grab(window, 500), QStringLiteral("onboarding-language-other"));
  return shots.exitCode();
}
