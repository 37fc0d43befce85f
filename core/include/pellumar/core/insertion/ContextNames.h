#pragma once

#include <QStringList>

namespace pellumar::ContextNames {

// The likely proper names in a window's texts, most likely first, at most `limit` of them. A
// name in a recipient line ("To:", "Cc:", "From:", "Bcc:") weighs 3, any other qualifying
// occurrence 1; equal weights keep the order in which the names were first seen.
QStringList extract(const QStringList& texts, qsizetype limit);

}  // namespace pellumar::ContextNames
