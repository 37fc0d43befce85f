#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/language/LanguageProfile.h"

// The list of profiles the next-language shortcut cycles through.
namespace pellumar::LanguageRotation {

// The rotation must hold this many profiles for the next-language shortcut to exist.
inline constexpr int minimumCount = 2;

// The list in its order without profiles outside the catalogue (other than "auto"), without
// Hindi in Devanagari and without repeats (the first occurrence stays).
std::vector<LanguageProfile> normalized(const std::vector<LanguageProfile>& profiles);

// The profile after `current` that `isAvailable` accepts, walking the normalised list once and
// wrapping around; absent when no other entry is available. A `current` outside the list starts
// the walk at the first entry.
std::optional<LanguageProfile> next(const LanguageProfile& current, const std::vector<LanguageProfile>& profiles,
                                    const std::function<bool(const LanguageProfile&)>& isAvailable);

}  // namespace pellumar::LanguageRotation
