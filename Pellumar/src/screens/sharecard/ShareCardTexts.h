#pragma once

#include <QString>

namespace pellumar::app::ShareCardTexts {

// The card's localized texts: keys whose English text is the key, in the card's own context.
QString text(const char* key);
// The key with its one placeholder ("%@" or "%lld") replaced by `argument`, inserted as it is.
QString text(const char* key, const QString& argument);

}  // namespace pellumar::app::ShareCardTexts
