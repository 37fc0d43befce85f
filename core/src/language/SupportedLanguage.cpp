/*
 * Gives a language entry its name in the interface language and converts the entry to and from
 * JSON. Names come from ICU, and the member overloads fall back to the stored displayName when the
 * static lookup has no answer. fromJson is strict: a missing or mistyped field or an unknown
 * support level yields nullopt.
 */
#include "pellumar/core/language/SupportedLanguage.h"

#include <QJsonValue>

#include "base/IcuText.h"

namespace pellumar {

std::optional<QString> SupportedLanguage::localizedName(const QString& code,
                                                        const std::optional<QString>& uiLanguage) {
  // With no interface language or an English one, the nullopt makes the member overload show the
  // stored displayName.
  if (!uiLanguage || uiLanguage->isEmpty() || uiLanguage->startsWith(QLatin1String("en"))) return std::nullopt;
  const icu::Locale interfaceLocale = icutext::localeFor(*uiLanguage);
  const icu::Locale language = icutext::localeFor(code);
  if (interfaceLocale.isBogus() || language.isBogus()) return std::nullopt;

  icu::UnicodeString name;
  language.getDisplayLanguage(interfaceLocale, name);
  const QString found = icutext::fromIcu(name);
  // ICU answers with the code itself when it knows no name for it.
  if (found.isEmpty() || found.toLower() == code.toLower()) return std::nullopt;

  // ICU returns many names in lower case, such as français, so the first letter is raised.
  // U16_LENGTH is 2 for a code point stored as a surrogate pair, which keeps the pair whole.
  const int32_t firstLength = U16_LENGTH(name.char32At(0));
  icu::UnicodeString first(name, 0, firstLength);
  first.toUpper(interfaceLocale);
  // The rest is cut by the original length, since upper-casing may change the length of first.
  // Both string types count UTF-16 units, so the index fits found.
  return icutext::fromIcu(first) + found.mid(firstLength);
}

QString SupportedLanguage::localizedName(const std::optional<QString>& uiLanguage) const {
  return localizedName(code, uiLanguage).value_or(displayName);
}

QString SupportedLanguage::localizedName(const PreferredLanguages& languages) const {
  return localizedName(languages.interfaceLanguage());
}

QJsonObject SupportedLanguage::toJson() const {
  return QJsonObject{
      {QStringLiteral("code"), code},
      {QStringLiteral("displayName"), displayName},
      {QStringLiteral("nativeName"), nativeName},
      {QStringLiteral("supportLevel"), LanguageSupportLevels::toString(supportLevel)},
  };
}

std::optional<SupportedLanguage> SupportedLanguage::fromJson(const QJsonObject& object) {
  const QJsonValue code = object.value(QStringLiteral("code"));
  const QJsonValue displayName = object.value(QStringLiteral("displayName"));
  const QJsonValue nativeName = object.value(QStringLiteral("nativeName"));
  const QJsonValue level = object.value(QStringLiteral("supportLevel"));
  if (!code.isString() || !displayName.isString() || !nativeName.isString() || !level.isString()) {
    return std::nullopt;
  }
  const auto supportLevel = LanguageSupportLevels::fromString(level.toString());
  if (!supportLevel) return std::nullopt;
  return SupportedLanguage{code.toString(), displayName.toString(), nativeName.toString(), *supportLevel};
}

}  // namespace pellumar
