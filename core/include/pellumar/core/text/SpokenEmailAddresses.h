#pragma once

#include <QString>

namespace pellumar::SpokenEmailAddresses {

// Writes e-mail addresses dictated word by word («john dot smith at example dot com») as one
// lower-case address. "at" is an ordinary preposition far more often than an address, so a plain
// "at" only joins an address when the name part cannot be an ordinary word (it holds a dot, an
// underscore, a plus or a digit) or an introducing phrase ("my email is") comes right before it;
// "at sign" and "@" always join. A text without a spoken address comes back unchanged.
QString apply(const QString& text);

}  // namespace pellumar::SpokenEmailAddresses
