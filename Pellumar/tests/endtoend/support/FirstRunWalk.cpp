/*
 * Lets a walk through the first run wait on observed state. One polling loop, pollUntil, serves
 * both the wait for a saved step, read from the settings store, and the wait for a focused window,
 * asked of xdotool. The catalogue rewrite polls nothing: it edits the session's JSON file in place
 * from the server's url, port and certificate.
 */
#include "support/FirstRunWalk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>

#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "support/DesktopSession.h"
#include "support/SessionChecks.h"

namespace pellumar::endtoend {

bool pollUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    if (condition()) return true;
    QThread::msleep(100);
  }
  // One last check, so a condition that came true during the final sleep still counts, and a
  // timeout of 0 still asks once.
  return condition();
}

bool firstRunReaches(FirstRunStep step) {
  return pollUntil(
      [step] {
        const auto saved = platform::ProcessSettings::shared().standardStore()->integerValue(OnboardingPreferences::stepKey);
        return saved == static_cast<qint64>(step);
      },
      60'000);
}

std::optional<QString> focusFirstRunWindow() {
  QStringList found;
  if (!pollUntil([&] { return !(found = visiblePellumarWindows()).isEmpty(); }, 30'000))
    return QStringLiteral("the first run did not open at launch");
  const QString window = found.first();
  const auto focusedWindow = [] {
    const auto focused = DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    // A failed query gives an empty string, so it counts as not focused yet and the poll goes on.
    return focused.ok ? focused.output.trimmed() : QString();
  };
  const bool focused = pollUntil(
      [&] {
        (void)DesktopSession::run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
        return focusedWindow() == window;
      },
      15'000);
  if (!focused) return QStringLiteral("the first run's window took no focus");
  return std::nullopt;
}

bool pointCatalogueAt(const pellumar::testing::LoopbackHttpsServer& server) {
  QFile in(DesktopSession::testCatalogue());
  if (!in.open(QIODevice::ReadOnly)) return false;
  QJsonObject catalogue = QJsonDocument::fromJson(in.readAll()).object();
  in.close();
  QJsonArray models = catalogue.value(QStringLiteral("models")).toArray();
  if (models.isEmpty()) return false;
  QJsonObject model = models.at(0).toObject();
  model[QStringLiteral("sourceRepository")] = server.url(QStringLiteral("/pellumar-tests/generated")).toString();
  // Qt's JSON values are copies: the changed model goes back into the array, and the array into
  // the catalogue, or the edit would be lost.
  models[0] = model;
  catalogue[QStringLiteral("models")] = models;
  catalogue[QStringLiteral("hub")] = QJsonObject{
      {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("port"), server.port()},
      {QStringLiteral("certificate"), QString::fromLatin1(server.authorities().first().toPem())}};
  QSaveFile out(DesktopSession::testCatalogue());
  // QSaveFile replaces the catalogue only at commit(), so a failure earlier in this chain leaves
  // the old file whole.
  return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(catalogue).toJson()) > 0 &&
         out.setPermissions(QFile::ReadOwner | QFile::WriteOwner) && out.commit();
}

}  // namespace pellumar::endtoend
