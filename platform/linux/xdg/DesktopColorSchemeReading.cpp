#include <QRegularExpression>
#include <cmath>
#include <QStringList>

#include "pellumar/platform/desktop/DesktopAppearance.h"

namespace pellumar::platform::DesktopColorSchemeReading {

namespace {
// The relative luminance of an sRGB colour given as byte values, from 0 to 1.
double kdeLuminance(int red, int green, int blue) {
  const auto linear = [](int byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// The value of `key` in the `[group]` of an INI-style text, trimmed; empty when missing.
QString kdeIniValue(const QString& contents, const QString& group, const QString& key) {
  QString current;
  for (const QString& raw : contents.split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      current = line.mid(1, line.size() - 2);
      continue;
    }
    if (current != group) continue;
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals > 0 && line.left(equals).trimmed() == key) return line.mid(equals + 1).trimmed();
  }
  return {};
}
}  // namespace

DesktopColorScheme fromPortal(quint32 value) {
  switch (value) {
    case 1: return DesktopColorScheme::dark;
    case 2: return DesktopColorScheme::light;
    default: return DesktopColorScheme::noPreference;
  }
}

DesktopColorScheme fromGnome(const QString& colorScheme, const QString& gtkTheme) {
  if (colorScheme == QLatin1String("prefer-dark")) return DesktopColorScheme::dark;
  if (colorScheme == QLatin1String("prefer-light")) return DesktopColorScheme::light;
  if (gtkTheme.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive)) return DesktopColorScheme::dark;
  return DesktopColorScheme::light;
}

DesktopColorScheme fromKdeGlobals(const QString& contents) {
  static const QRegularExpression rgb(QStringLiteral("^\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})"));
  const auto match = rgb.match(kdeIniValue(contents, QStringLiteral("Colors:Window"), QStringLiteral("BackgroundNormal")));
  if (match.hasMatch()) {
    const int red = match.captured(1).toInt();
    const int green = match.captured(2).toInt();
    const int blue = match.captured(3).toInt();
    if (red <= 255 && green <= 255 && blue <= 255)
      return kdeLuminance(red, green, blue) < 0.18 ? DesktopColorScheme::dark : DesktopColorScheme::light;
  }
  const QString scheme = kdeIniValue(contents, QStringLiteral("General"), QStringLiteral("ColorScheme"));
  if (scheme.isEmpty()) return DesktopColorScheme::noPreference;
  return scheme.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? DesktopColorScheme::dark
                                                                      : DesktopColorScheme::light;
}

DesktopColorScheme chosen(std::initializer_list<std::optional<DesktopColorScheme>> sources) {
  for (const auto& source : sources) {
    if (source && *source != DesktopColorScheme::noPreference) return *source;
  }
  return DesktopColorScheme::noPreference;
}

bool isKdeSession(const QString& currentDesktop) {
  for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace pellumar::platform::DesktopColorSchemeReading
