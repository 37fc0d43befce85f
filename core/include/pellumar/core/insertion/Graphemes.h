#pragma once

#include <QString>
#include <vector>

namespace pellumar::Graphemes {

// The user-perceived characters of a text (extended grapheme clusters): a letter with its
// combining marks, an emoji sequence and a carriage return with its line feed are one each.
std::vector<QString> split(const QString& text);

}  // namespace pellumar::Graphemes
