#pragma once

#include <QString>

namespace pellumar {

// Rules for Hinglish (Hindi in Latin script mixed with English). Stateless, over constant tables.
namespace HinglishRules {

// Spoken Hindi numbers as digits where the context shows a number is meant: money («paanch sau
// rupaye» gives «₹500»), percentages, clock times («saadhe teen baje» gives «3:30 baje»), dates,
// quantities with units, before English plurals, and any number with a scale word. Thousands are
// grouped the Indian way («12,34,567»). A number too large for 64 bits stays as spoken.
QString writtenForms(const QString& text);

// A capital at each sentence start, a comma after a spoken opener («haan ji, ...») and a closing
// full stop, or a question mark when a Hindi question word starts or ends the sentence.
QString punctuate(const QString& text);

}  // namespace HinglishRules

}  // namespace pellumar
