#include "pellumar/core/text/refine/InstantRefineMode.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::InstantRefineModes {

namespace {

constexpr auto rawValues = makeEnumTable<InstantRefineMode>({
    {InstantRefineMode::off, "off"},
    {InstantRefineMode::clean, "clean"},
    {InstantRefineMode::agentPrompt, "agentPrompt"},
});

}  // namespace

QString toString(InstantRefineMode mode) { return rawValues.toString(mode); }

std::optional<InstantRefineMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::InstantRefineModes
