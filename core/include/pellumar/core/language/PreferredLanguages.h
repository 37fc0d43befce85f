#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar {

// The user's language and region choices as the desktop reports them. Core code takes this as an
// argument wherever a result depends on the user's languages, so that it never reads the
// environment itself.
class PreferredLanguages {
 public:
  virtual ~PreferredLanguages() = default;

  // The user's preferred languages, most preferred first, as BCP 47 identifiers ("pt-BR").
  virtual QStringList preferredLanguages() const = 0;
  // The languages the application's interface is shown in, most preferred first.
  virtual QStringList preferredLocalizations() const = 0;
  // The region of the user's locale ("DE"), absent when the locale names none.
  virtual std::optional<QString> regionCode() const = 0;

  // The interface language: the first preferred localization, absent when there is none.
  std::optional<QString> interfaceLanguage() const {
    const QStringList localizations = preferredLocalizations();
    if (localizations.isEmpty()) return std::nullopt;
    return localizations.first();
  }
};

}  // namespace pellumar
