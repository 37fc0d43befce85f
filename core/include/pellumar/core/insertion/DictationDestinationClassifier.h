#pragma once

#include <QString>

#include "pellumar/core/insertion/DictationDestination.h"
#include "pellumar/core/insertion/DictationHostKind.h"
#include "pellumar/core/insertion/FocusedFieldTraits.h"

namespace pellumar::DictationDestinationClassifier {

// Where the text of a dictation goes, from the focused field's own signs first (an agent's
// prompt, a browser terminal or code editor) and the host application's kind after them.
DictationDestination classify(const FocusedFieldTraits& field, DictationHostKind host);

// The text after the last line feed (a CR LF pair counts as a line feed): empty when the text
// is empty or ends with a line feed.
QString lastPromptLine(const QString& text);

// Whether the field is the input line of a coding agent; `placeholder` comes lower-cased.
bool isAgentPrompt(const QString& lastLine, const QString& recent, const QString& placeholder);

}  // namespace pellumar::DictationDestinationClassifier
