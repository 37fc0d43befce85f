#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "pellumar/core/language/PreferredLanguages.h"

namespace pellumar::platform {

// The user's languages from the locale environment, read the way gettext reads it: the
// messages locale is LC_ALL, else LC_MESSAGES, else LANG; unless it is "C" or "POSIX", LANGUAGE
// (a colon-separated list) gives the order of preference. The region comes from LC_ALL, else
// LANG. With none of these set, Qt's system locale stands in.
class SystemPreferredLanguages final : public PreferredLanguages {
 public:
  using Environment = std::function<std::optional<QString>(const char* name)>;

  SystemPreferredLanguages();
  // For tests: a chosen environment instead of the process's.
  explicit SystemPreferredLanguages(Environment environment);

  QStringList preferredLanguages() const override;
  // The application shows its interface in the user's languages, in the same order.
  QStringList preferredLocalizations() const override;
  std::optional<QString> regionCode() const override;

  // A POSIX locale name as a language identifier: "pt_BR.UTF-8@euro" gives "pt-BR"; absent for
  // "C", "POSIX" and empty names.
  static std::optional<QString> identifierFromLocaleName(const QString& name);

 private:
  std::optional<QString> variable(const char* name) const;

  Environment environment_;
};

}  // namespace pellumar::platform
