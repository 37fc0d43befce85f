/*
 * Flattens a card footer into the string-keyed map the screen reads, with its kind as a name
 * instead of an enum value.
 */
#include "screens/onboarding/OnboardingCardFooter.h"

namespace pellumar::app {

QString OnboardingCardFooter::kindName(Kind kind) {
  switch (kind) {
    case Kind::downloadStatus: return QStringLiteral("downloadStatus");
    case Kind::preparing: return QStringLiteral("preparing");
    case Kind::ready: return QStringLiteral("ready");
    case Kind::download: return QStringLiteral("download");
    case Kind::use: return QStringLiteral("use");
    case Kind::failed: return QStringLiteral("failed");
    case Kind::unsupported: return QStringLiteral("unsupported");
  }
  return {};
}

QVariantMap OnboardingCardFooter::toVariant() const {
  // The map has no empty progress: a footer without one and a download at its start both give 0.0,
  // and hasProgress alone tells them apart.
  return {{QStringLiteral("kind"), kindName(kind)},
          {QStringLiteral("label"), label},
          {QStringLiteral("hasProgress"), progress.has_value()},
          {QStringLiteral("progress"), progress.value_or(0.0)},
          {QStringLiteral("hint"), hint}};
}

}  // namespace pellumar::app
