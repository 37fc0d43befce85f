/*
 * Cleans a list of language profiles and steps through it as a ring. next normalizes its input on
 * every call, so it walks only automatic or catalogued languages, without Devanagari Hindi or
 * duplicates, in the caller's order.
 */
#include "pellumar/core/language/LanguageRotation.h"

#include <QSet>

#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar {

std::vector<LanguageProfile> LanguageRotation::normalized(const std::vector<LanguageProfile>& profiles) {
  std::vector<LanguageProfile> kept;
  QSet<LanguageProfile> seen;
  for (const LanguageProfile& profile : profiles) {
    if (profile.inputLanguageCode != LanguageProfile::automaticCode &&
        !LanguageCatalog::language(profile.inputLanguageCode)) {
      continue;
    }
    if (profile.isDevanagariHindi()) continue;
    if (seen.contains(profile)) continue;
    seen.insert(profile);
    kept.push_back(profile);
  }
  return kept;
}

std::optional<LanguageProfile> LanguageRotation::next(const LanguageProfile& current,
                                                      const std::vector<LanguageProfile>& profiles,
                                                      const std::function<bool(const LanguageProfile&)>& isAvailable) {
  const std::vector<LanguageProfile> rotation = normalized(profiles);
  if (rotation.empty()) return std::nullopt;
  const size_t count = rotation.size();
  // If current is not in the list, starting at the last index makes the first step land on index
  // 0: with three entries, (2 + 1) % 3 = 0.
  size_t start = count - 1;
  for (size_t i = 0; i < count; ++i) {
    if (rotation[i] == current) {
      start = i;
      break;
    }
  }
  // Steps 1 to count visit each entry once and end at start, so nullopt means no other profile is
  // available.
  for (size_t step = 1; step <= count; ++step) {
    const LanguageProfile& candidate = rotation[(start + step) % count];
    if (candidate == current) continue;
    if (isAvailable(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace pellumar
