#pragma once

#include <QString>
#include <optional>

#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage {

// What the store refuses to keep as a Dictionary word or as a replacement, the same whether the
// user typed it, accepted it as a suggestion or imported it: each takes the texts trimmed, and
// answers the refusal or none. Duplicates are the callers' to find, against what they hold.
namespace DictionaryEntryChecks {

// Empty, longer than 120 characters, on more than one line, or holding a character insertion
// would take out: `invalidRecord`; a number or a time: `numberOrTime`.
std::optional<DictationVaultError> refusalOfWord(const QString& word);
// Either side empty, longer than 120 characters or holding a character insertion would take out,
// or both the same ignoring case: `invalidRecord`.
std::optional<DictationVaultError> refusalOfRule(const QString& heard, const QString& written);

// The text as the store compares entries for duplicates: each character in its simple case
// folding, as a case-insensitive comparison reads it, so that equal keys are equal entries.
QString duplicateKey(const QString& text);

}  // namespace DictionaryEntryChecks

}  // namespace pellumar::storage
