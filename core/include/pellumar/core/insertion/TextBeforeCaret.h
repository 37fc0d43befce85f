#pragma once

#include <QString>

namespace pellumar::TextBeforeCaret {

// The text before `caret` (in UTF-16 code units of `value`), at most `limit` units of it. A caret
// below 0 counts as 0 and one past the end as the end; a surrogate pair cut in two at the start
// of the window becomes U+FFFD rather than half a character.
QString window(const QString& value, qsizetype caret, qsizetype limit);

}  // namespace pellumar::TextBeforeCaret
