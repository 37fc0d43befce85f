#pragma once

#include <QString>

namespace pellumar {

// Puts code-like tokens (flags, snake_case and camelCase names, paths, file names, versions) that
// a rewrite re-cased back into the rewritten text, spelled as they were before it.
namespace CodeTokenGuard {

// At least two characters and one of: a leading "-"; a "_", "/" or "`"; an upper-case letter after
// the first character together with some lower-case letter; an inner ".".
bool isCodeShaped(const QString& token);

// `candidate` with every code-shaped token of `original` written as in `original`; a token is
// matched case-insensitively and never inside a longer word, path or flag.
QString restoringCodeSpellings(const QString& original, const QString& candidate);

}  // namespace CodeTokenGuard

}  // namespace pellumar
