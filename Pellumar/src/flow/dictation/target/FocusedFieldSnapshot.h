#pragma once

#include <QString>

#include "pellumar/core/insertion/DictationDestination.h"

namespace pellumar::app {

// What a dictation needs of the focused field of its target application: the kind of field, the
// text selected in it and the text before the caret.
struct FocusedFieldSnapshot {
  DictationDestination destination = DictationDestination::prose;
  QString selectedText;
  QString textBeforeCursor;
};

}  // namespace pellumar::app
