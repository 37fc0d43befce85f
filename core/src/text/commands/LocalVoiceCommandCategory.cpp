/*
 * Turns a command category into a fixed string and back through one table, and separately into a
 * display name that depends on the installed translation.
 */
#include "pellumar/core/text/commands/LocalVoiceCommandCategory.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::LocalVoiceCommandCategories {

namespace {

// Both directions read this table, so changing a string changes what fromString() accepts as well
// as what toString() gives.
constexpr auto rawValues = makeEnumTable<LocalVoiceCommandCategory>({
    {LocalVoiceCommandCategory::punctuation, "punctuation"},
    {LocalVoiceCommandCategory::symbols, "symbols"},
    {LocalVoiceCommandCategory::pairs, "pairs"},
    {LocalVoiceCommandCategory::structure, "structure"},
    {LocalVoiceCommandCategory::emoji, "emoji"},
    {LocalVoiceCommandCategory::escape, "escape"},
});

}  // namespace

QString toString(LocalVoiceCommandCategory category) { return rawValues.toString(category); }

std::optional<LocalVoiceCommandCategory> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

// The literals stand in each call so that Qt's lupdate can collect them. The context string is
// part of the lookup, and without a matching translation Qt returns the English source text.
QString displayName(LocalVoiceCommandCategory category) {
  switch (category) {
    case LocalVoiceCommandCategory::punctuation:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "PUNCTUATION");
    case LocalVoiceCommandCategory::symbols:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "SYMBOLS");
    case LocalVoiceCommandCategory::pairs:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "PAIRS");
    case LocalVoiceCommandCategory::structure:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "STRUCTURE");
    case LocalVoiceCommandCategory::emoji:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "EMOJI");
    case LocalVoiceCommandCategory::escape:
      return QCoreApplication::translate("LocalVoiceCommandCategory", "ESCAPE");
  }
  // Reached only by a value outside the enumerators above, which gives a null string.
  return {};
}

}  // namespace pellumar::LocalVoiceCommandCategories
