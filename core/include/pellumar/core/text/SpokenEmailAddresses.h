#pragma once

#include <QString>

namespace pellumar::SpokenEmailAddresses {

// Writes e-mail addresses dictated word by word («john dot smith at example dot com») as one
// lower-case address. "at" is an ordinary preposition far more often than an address, so a plain
// word before a plain "at" joins an address only when the words around it say so: an introducing
// phrase («my email is», «write to», «cc»), an "at sign" or "@", a neighbouring address joined by
// "and" or "or", or a familiar mail provider's domain. A name part with a dot, an underscore, a
// plus or a digit cannot be an ordinary word and needs no introduction. Addresses already written
// out, and everything around an address, stay as they are. English only; pure and thread-safe.
QString apply(const QString& text);

}  // namespace pellumar::SpokenEmailAddresses
