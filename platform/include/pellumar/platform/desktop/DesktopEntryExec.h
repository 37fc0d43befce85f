#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar::platform {

// The Exec key of the desktop entries we write (autostart entries, file managers' actions): one
// argument as the value must spell it, and a written value read back as a desktop reads it.
namespace DesktopEntryExec {

// `word` as one argument of an Exec value: in double quotes when it holds a space or another
// reserved character, with `"`, `` ` ``, `$` and `\` escaped inside the quotes, every backslash
// escaped once more for the string value, and "%" written "%%" beside the field codes. Nothing
// when the value cannot carry it: a line break or any other control character (which no escape
// inside Exec stands for), text that is not valid Unicode, or a spelling that would not read
// back as `word`. An empty word is nothing too: it names no program.
std::optional<QString> argument(const QString& word);

// The arguments of a value written after "Exec=" as a desktop starts it: the string value's
// escapes undone, then the quoting, then "%%" read as "%"; other field codes ("%F") stay as
// written. Nothing for a value a desktop would refuse (an unclosed quote, an invalid escape, a
// line break).
std::optional<QStringList> arguments(const QString& value);

}  // namespace DesktopEntryExec

}  // namespace pellumar::platform
