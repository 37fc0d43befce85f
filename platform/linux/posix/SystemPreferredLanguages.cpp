/*
 * Derives the user's languages, interface localizations and region from locale environment
 * variables, turning to QLocale when the ones consulted are unset or empty. Variable lookups go
 * through environment_, which a caller can replace at construction; the QLocale fallback does not.
 * Locale names are reduced to identifiers first, and preferredLocalizations filters what
 * preferredLanguages returns.
 */
#include "pellumar/platform/language/SystemPreferredLanguages.h"

#include <QLocale>

#include "pellumar/core/language/SpeechLocaleChoice.h"

namespace pellumar::platform {

namespace {

std::optional<QString> processVariable(const char* name) {
  if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
  return qEnvironmentVariable(name);
}

}  // namespace

SystemPreferredLanguages::SystemPreferredLanguages() : environment_(processVariable) {}

SystemPreferredLanguages::SystemPreferredLanguages(Environment environment) : environment_(std::move(environment)) {}

std::optional<QString> SystemPreferredLanguages::variable(const char* name) const {
  auto value = environment_(name);
  // An empty variable counts as unset, so LC_ALL="" lets the next variable decide.
  if (!value || value->isEmpty()) return std::nullopt;
  return value;
}

std::optional<QString> SystemPreferredLanguages::identifierFromLocaleName(const QString& name) {
  QString identifier = name;
  // The modifier goes first, then the codeset: "de_DE.UTF-8@euro" becomes "de_DE.UTF-8", then
  // "de_DE". "C.UTF-8" shrinks to "C" and so yields nothing below.
  const qsizetype modifier = identifier.indexOf(QLatin1Char('@'));
  if (modifier >= 0) identifier.truncate(modifier);
  const qsizetype codeset = identifier.indexOf(QLatin1Char('.'));
  if (codeset >= 0) identifier.truncate(codeset);
  identifier = identifier.trimmed();
  if (identifier.isEmpty() || identifier == QLatin1String("C") || identifier == QLatin1String("POSIX")) {
    return std::nullopt;
  }
  return SpeechLocaleChoice::normalized(identifier);
}

QStringList SystemPreferredLanguages::preferredLanguages() const {
  std::optional<QString> messages = variable("LC_ALL");
  if (!messages) messages = variable("LC_MESSAGES");
  if (!messages) messages = variable("LANG");

  if (!messages) {
    QStringList system = QLocale::system().uiLanguages();
    system.removeAll(QStringLiteral("C"));
    return system;
  }
  const auto messagesIdentifier = identifierFromLocaleName(*messages);
  // gettext ignores LANGUAGE under the C locale; so do we.
  if (!messagesIdentifier) return {};

  QStringList languages;
  // LANGUAGE is a priority list such as "de:fr"; its order is kept, and unusable or repeated
  // entries are dropped.
  if (const auto list = variable("LANGUAGE")) {
    for (const QString& entry : list->split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
      const auto identifier = identifierFromLocaleName(entry);
      if (identifier && !languages.contains(*identifier)) languages.append(*identifier);
    }
  }
  // The message locale counts only when LANGUAGE gave nothing usable; it is not appended to a list
  // that did.
  if (languages.isEmpty()) languages.append(*messagesIdentifier);
  return languages;
}

QStringList SystemPreferredLanguages::preferredLocalizations() const {
  // The interface is shown in the first preferred language the application has texts for. It
  // ships English only until translations exist, so names follow English too: a German desktop
  // reads "French → English", not a mix of German names and English texts.
  static const QStringList shippedLocalizations{QStringLiteral("en")};
  QStringList localizations;
  for (const QString& language : preferredLanguages()) {
    // Regional variants share one base: "en-GB" and "en-US" both give "en", added once.
    const QString base = language.section(u'-', 0, 0);
    if (shippedLocalizations.contains(base) && !localizations.contains(base)) localizations.append(base);
  }
  // Callers always get at least one localization, even when no language is preferred.
  if (localizations.isEmpty()) localizations.append(shippedLocalizations.first());
  return localizations;
}

std::optional<QString> SystemPreferredLanguages::regionCode() const {
  // LC_MESSAGES is left out here, so choosing another message language does not move the region.
  std::optional<QString> locale = variable("LC_ALL");
  if (!locale) locale = variable("LANG");
  if (!locale) {
    const QString territory = QLocale::territoryToCode(QLocale::system().territory());
    if (territory.isEmpty() || QLocale::system().territory() == QLocale::AnyTerritory) return std::nullopt;
    return territory;
  }
  const auto identifier = identifierFromLocaleName(*locale);
  // A set but C or POSIX locale ends the search with no region; QLocale is not asked.
  if (!identifier) return std::nullopt;
  return SpeechLocaleChoice::region(*identifier);
}

}  // namespace pellumar::platform
