#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace pellumar::DocumentLocation {

// The local file a window says it shows: a file URL as given, an absolute path as a file URL,
// and nothing for a web address or anything else.
std::optional<QUrl> fromAttribute(const QString& document);

}  // namespace pellumar::DocumentLocation
