#include "pellumar/core/insertion/DocumentLocation.h"

namespace pellumar::DocumentLocation {

std::optional<QUrl> fromAttribute(const QString& document) {
  const QUrl url(document, QUrl::StrictMode);
  if (url.isValid() && url.isLocalFile()) return url;
  if (document.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(document);
  return std::nullopt;
}

}  // namespace pellumar::DocumentLocation
