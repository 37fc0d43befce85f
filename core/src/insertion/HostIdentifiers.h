#pragma once

#include <QLatin1StringView>
#include <QString>
#include <span>

// How the lists of known applications are matched against a lower-cased identity. Reverse-DNS
// application ids go by prefix, as the ids of one vendor share a stem; X11 WM_CLASS names go
// whole, since short names such as "code" or "st" would take in unrelated applications as prefixes.
namespace pellumar::HostIdentifiers {

inline bool startsWithAny(const QString& identifier, std::span<const char* const> prefixes) {
  for (const char* prefix : prefixes) {
    if (identifier.startsWith(QLatin1StringView(prefix))) return true;
  }
  return false;
}

inline bool equalsAny(const QString& identifier, std::span<const char* const> names) {
  for (const char* name : names) {
    if (identifier == QLatin1StringView(name)) return true;
  }
  return false;
}

}  // namespace pellumar::HostIdentifiers
