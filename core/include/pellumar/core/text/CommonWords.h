#pragma once

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace pellumar {

// The words that count as everyday words, which learning and repair leave alone and a continued
// sentence may lower-case: the system word list's lower-case words, modern words such lists lack
// ("app", "podcast") and everyday romanised Hindi. Membership is exact: callers lower-case first.
namespace CommonWords {

inline const QString systemWordListPath = QStringLiteral("/usr/share/dict/words");

// The process's set: built once, on the first read from any thread (later readers wait for that
// build), with the system word list as it was then; without a readable list, the built-in words
// alone.
const QSet<QString>& english();

// Whether the process's set holds the system word list, not only the built-in words; builds the
// set when it is not built yet.
bool hasSystemWordList();

// Starts building the process's set on a worker thread, so that the first reader on the main
// thread does not pay for reading the word list. Does nothing once started.
void prepare();

// The largest word list read. Debian's largest lists (the "insane" sizes) are under 7 MB; four
// times that leaves room for any real list and keeps a file that is none from filling memory.
inline constexpr qint64 wordListByteLimit = 32 * 1024 * 1024;

// The text of the word list at `path`; nothing when it is missing, unreadable, not a regular file
// (a pipe would hold the reader until someone writes to it), larger than `wordListByteLimit` or not
// UTF-8, which is logged (the process's set reads its list once, so it says so once).
std::optional<QString> readWordList(const QString& path);

// The set built from a word list's text (one word a line, only lines that start with a lower-case
// letter count, kept as they are, spaces included), or the 355 built-in words alone without one.
QSet<QString> build(const std::optional<QString>& wordList);

}  // namespace CommonWords

}  // namespace pellumar
