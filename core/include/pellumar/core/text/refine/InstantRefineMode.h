#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The level of the instant-refine rules: none, the clean-up of restarts and hesitations, or the
// clean-up plus the layout commands an agent prompt needs. Stored by its raw value.
enum class InstantRefineMode { off, clean, agentPrompt };

namespace InstantRefineModes {

QString toString(InstantRefineMode mode);
// Exactly the three raw values; anything else is no mode.
std::optional<InstantRefineMode> fromString(const QString& rawValue);
// The level's name and one-line description for the current interface language.
QString displayName(InstantRefineMode mode);
QString detail(InstantRefineMode mode);

}  // namespace InstantRefineModes

}  // namespace pellumar
