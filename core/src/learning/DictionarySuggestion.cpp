/*
 * Turns a suggestion's reason into text and back through one shared table, so both directions
 * agree. The text need not follow the enumerator's name: repeatedCorrection is written as "edit".
 */
#include "pellumar/core/learning/DictionarySuggestion.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar {

namespace {

constexpr auto reasons = makeEnumTable<DictionarySuggestion::Reason>({
    {DictionarySuggestion::Reason::history, "history"},
    {DictionarySuggestion::Reason::repeatedCorrection, "edit"},
    {DictionarySuggestion::Reason::pasted, "pasted"},
});

}  // namespace

QString DictionarySuggestion::toString(Reason reason) { return reasons.toString(reason); }

std::optional<DictionarySuggestion::Reason> DictionarySuggestion::reasonFromString(const QString& rawValue) {
  return reasons.fromString(rawValue);
}

}  // namespace pellumar
