/*
 * Converts an intelligence mode to and from its raw string; both directions read the one table, so
 * a mode added or renamed there changes in both at once.
 */
#include "pellumar/core/text/refine/VornIntelligenceMode.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::VornIntelligenceModes {

namespace {

constexpr auto rawValues = makeEnumTable<VornIntelligenceMode>({
    {VornIntelligenceMode::off, "off"},
    {VornIntelligenceMode::format, "format"},
    {VornIntelligenceMode::contextAware, "contextAware"},
});

}  // namespace

QString toString(VornIntelligenceMode mode) { return rawValues.toString(mode); }

std::optional<VornIntelligenceMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::VornIntelligenceModes
