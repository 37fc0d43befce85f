#pragma once

#include <QString>
#include <functional>

namespace pellumar::FieldContinuation {

// `text` adapted to the text before the caret: one space between the two where one is needed,
// and, when the dictation continues a sentence that is still open, a capitalised common first
// word lower-cased and a lone closing full stop dropped. `isCommonWord` is asked about the
// lower-cased first word, at most once.
QString apply(const QString& text, const QString& before, const std::function<bool(const QString&)>& isCommonWord);

}  // namespace pellumar::FieldContinuation
