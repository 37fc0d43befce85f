/*
 * Maps a support level to a fixed string and back through one table, and separately to a
 * translated label for display.
 */
#include "pellumar/core/language/LanguageSupportLevel.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar::LanguageSupportLevels {

namespace {

// SupportedLanguage writes these strings to JSON and parses them back, so renaming one makes
// entries saved with the old string unreadable.
constexpr auto rawValues = makeEnumTable<LanguageSupportLevel>({
    {LanguageSupportLevel::recommended, "recommended"},
    {LanguageSupportLevel::preview, "preview"},
});

}  // namespace

QString toString(LanguageSupportLevel level) { return rawValues.toString(level); }

std::optional<LanguageSupportLevel> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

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
