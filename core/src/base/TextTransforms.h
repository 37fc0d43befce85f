#pragma once

// The two platform string transforms the romaniser and the transliterator rest on, and the walk
// over a text's user-perceived characters.

#include <QString>
#include <functional>
#include <optional>

namespace pellumar::texttransforms {

// Latin letters for any script (ICU "Any-Latin"); absent when the transform is unavailable.
std::optional<QString> toLatin(const QString& text);
// The text without combining marks ("NFD; [:M:] Remove; NFC"); absent when unavailable.
std::optional<QString> strippingDiacritics(const QString& text);
// Calls `visit` with each extended grapheme cluster of the text, in order.
void forEachCharacter(const QString& text, const std::function<void(const QString&)>& visit);

}  // namespace pellumar::texttransforms
