#include "screens/onboarding/OnboardingTestStep.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace pellumar::app::OnboardingTestStep {

namespace {
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }
}  // namespace

QString detail(const QString& shortcutName, const std::optional<QString>& example) {
  if (example) return text("Press %1 to start, speak, then press it again to insert. Try %2.").arg(shortcutName, *example);
  return text("Press %1 to start, speak, then press it again to insert.").arg(shortcutName);
}

QString statusName(Status status) {
  switch (status) {
    case Status::hidden: return QStringLiteral("hidden");
    case Status::preparing: return QStringLiteral("preparing");
    case Status::listening: return QStringLiteral("listening");
    case Status::processing: return QStringLiteral("processing");
    case Status::complete: return QStringLiteral("complete");
  }
  return {};
}

Status status(bool isPreparingEngine, bool isListening, bool isBusy, bool testSucceeded) {
  if (isPreparingEngine) return Status::preparing;
  if (isListening) return Status::listening;
  if (isBusy) return Status::processing;
  if (testSucceeded) return Status::complete;
  return Status::hidden;
}

QString levelLabel(double level) {
  // A level outside 0...1 (or not a number) never reads as more than full or less than silence.
  const double clamped = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
  return text("Listening, microphone level %1 percent").arg(static_cast<long long>(std::trunc(clamped * 100)));
}

QVariantList tiles(const Tile& language, const Tile& engine, const Tile& formatting, const Tile& shortcut) {
  QVariantList rows;
  for (const Tile* tile : {&language, &engine, &formatting, &shortcut}) {
    rows << QVariantMap{{QStringLiteral("icon"), tile->icon},
                        {QStringLiteral("title"), tile->title},
                        {QStringLiteral("value"), tile->value},
                        {QStringLiteral("ready"), tile->ready},
                        {QStringLiteral("readyText"), tile->ready ? text("Ready") : text("Not ready")}};
  }
  return rows;
}

}  // namespace pellumar::app::OnboardingTestStep
