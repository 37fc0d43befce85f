#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace pellumar {

// The words that count as everyday words, which learning and repair leave alone and a continued
// sentence may lower-case: the system word list's lower-case words, modern words such lists lack
// ("app", "podcast") and everyday romanised Hindi. Membership is exact: callers lower-case first.
namespace CommonWords {

inline const QString systemWordListPath = QStringLiteral("/usr/share/dict/words");

// The process's set: built once, on the first read from any thread, with the system word list as
// it was then; without a readable list, the built-in words alone.
const QSet<QString>& english();

// The set built from a word list's text (one word a line, only lines that start with a lower-case
// letter count, kept as they are), or the built-in words alone without one.
QSet<QString> build(const std::optional<QString>& wordList);

}  // namespace CommonWords

}  // namespace pellumar
