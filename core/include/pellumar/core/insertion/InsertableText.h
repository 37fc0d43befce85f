#pragma once

#include <QString>

namespace pellumar {

// What of a dictation may reach another application. A transcript is text: a control character
// in it (Ctrl-C, Ctrl-D, Ctrl-Z, an escape sequence that sets a terminal's title or colours,
// DEL, NEL) would act as a command there instead, so none is ever inserted. Nor is a
// bidirectional control (a right-to-left override shows "fdp.exe" as "exe.pdf"): speech
// recognition never writes one, so one that is there came from a rule, a snippet or a
// Dictionary replacement, and right-to-left text reads right without it. Pure.
namespace InsertableText {

// The text without its C0 and C1 control characters, DEL and bidirectional controls (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069); tab and the line breaks (line feed,
// carriage return) stay.
QString withoutControlCharacters(const QString& text);

// Whether the text would be inserted as it is, with nothing taken out: what the user's words,
// replacements and snippets may hold.
bool isInsertableAsIs(const QString& text);

// A line break at the end of a text for a terminal would run the line: it is dropped, with any
// more line breaks before it.
QString withoutTrailingLineBreaks(const QString& text);

bool isLineBreak(QChar character);

}  // namespace InsertableText

}  // namespace pellumar
