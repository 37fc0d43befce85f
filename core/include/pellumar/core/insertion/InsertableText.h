#pragma once

#include <QString>

namespace pellumar {

// What of a dictation may reach another application. A transcript is text: a control character
// in it (Ctrl-C, Ctrl-D, Ctrl-Z, an escape sequence that sets a terminal's title or colours,
// DEL, NEL) would act as a command there instead, so none is ever inserted. Pure.
namespace InsertableText {

// The text without its C0 and C1 control characters and DEL; tab and the line breaks (line
// feed, carriage return) stay.
QString withoutControlCharacters(const QString& text);

// A line break at the end of a text for a terminal would run the line: it is dropped, with any
// more line breaks before it.
QString withoutTrailingLineBreaks(const QString& text);

bool isLineBreak(QChar character);

}  // namespace InsertableText

}  // namespace pellumar
