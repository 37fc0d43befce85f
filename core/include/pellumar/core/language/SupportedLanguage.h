#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

#include "pellumar/core/language/LanguageSupportLevel.h"
#include "pellumar/core/language/PreferredLanguages.h"

namespace pellumar {

// One language of the catalogue.
struct SupportedLanguage {
  QString code;
  QString displayName;  // English name
  QString nativeName;
  LanguageSupportLevel supportLevel = LanguageSupportLevel::preview;

  QString id() const { return code; }

  // The name in the application's interface language, the English name when the interface is
  // English or the system has no better name.
  QString localizedName(const PreferredLanguages& languages) const;
  QString localizedName(const std::optional<QString>& uiLanguage) const;
  // The system's name of any language code in the given interface language, first letter
  // upper-cased; absent where an English name should be used instead (no interface language, an
  // English one, or no real name known).
  static std::optional<QString> localizedName(const QString& code, const std::optional<QString>& uiLanguage);

  // The exchanged form: the keys "code", "displayName", "nativeName" and "supportLevel", all
  // required when reading.
  QJsonObject toJson() const;
  static std::optional<SupportedLanguage> fromJson(const QJsonObject& object);

  friend bool operator==(const SupportedLanguage&, const SupportedLanguage&) = default;
};

inline size_t qHash(const SupportedLanguage& language, size_t seed = 0) {
  return qHashMulti(seed, language.code, language.displayName, language.nativeName,
                    static_cast<int>(language.supportLevel));
}

}  // namespace pellumar

template <>
struct std::hash<pellumar::SupportedLanguage> {
  size_t operator()(const pellumar::SupportedLanguage& language) const { return pellumar::qHash(language); }
};
