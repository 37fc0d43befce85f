/*
 * Converts a correction rule's origin to and from its raw text through one shared table, so both
 * directions agree; the optional result leaves room for text that names no origin.
 */
#include "pellumar/core/learning/CorrectionRuleOrigin.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::CorrectionRuleOrigins {

namespace {

constexpr auto rawValues = makeEnumTable<CorrectionRuleOrigin>({
    {CorrectionRuleOrigin::manual, "manual"},
    {CorrectionRuleOrigin::learned, "learned"},
    {CorrectionRuleOrigin::review, "review"},
});

}  // namespace

QString toString(CorrectionRuleOrigin origin) { return rawValues.toString(origin); }

std::optional<CorrectionRuleOrigin> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::CorrectionRuleOrigins
