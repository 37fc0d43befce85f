/*
 * Gives the identifier compiled in by the build as a QString, or nullopt when it is empty.
 */
#include "pellumar/platform/files/BundleIdentity.h"

#ifndef PELLUMAR_BUNDLE_IDENTIFIER
#error "PELLUMAR_BUNDLE_IDENTIFIER must be defined by the build"
#endif

namespace pellumar::platform {

std::optional<QString> mainBundleIdentifier() {
  const QString identifier = QStringLiteral(PELLUMAR_BUNDLE_IDENTIFIER);
  if (identifier.isEmpty()) return std::nullopt;
  return identifier;
}

}  // namespace pellumar::platform
