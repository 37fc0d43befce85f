#pragma once

#include <QString>

namespace pellumar {

// When a hesitation set off by commas is removed («we went to, um, the store»), whether the comma
// before it must go too: after words such as "to" a comma makes no sense, after «think,» it stays.
namespace FillerCommas {

// `word` as written, marks attached; the language picks its own word list (languages without
// one use the English list). Pure and safe from any thread.
bool dropsComma(const QString& word, const QString& languageCode);

}  // namespace FillerCommas

}  // namespace pellumar
