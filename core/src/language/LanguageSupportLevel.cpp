#include "pellumar/core/language/LanguageSupportLevel.h"

#include <QCoreApplication>

namespace pellumar::LanguageSupportLevels {

QString toString(LanguageSupportLevel level) {
  switch (level) {
    case LanguageSupportLevel::recommended:
      return QStringLiteral("recommended");
    case LanguageSupportLevel::preview:
      return QStringLiteral("preview");
  }
  return {};
}

std::optional<LanguageSupportLevel> fromString(const QString& rawValue) {
  for (const auto level : allCases) {
    if (toString(level) == rawValue) return level;
  }
  return std::nullopt;
}

QString displayName(LanguageSupportLevel level) {
  switch (level) {
    case LanguageSupportLevel::recommended:
      return QCoreApplication::translate("LanguageSupportLevel", "Recommended");
    case LanguageSupportLevel::preview:
      return QCoreApplication::translate("LanguageSupportLevel", "Preview");
  }
  return {};
}

}  // namespace pellumar::LanguageSupportLevels
