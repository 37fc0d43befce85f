#include "pellumar/core/text/TranscriptFormattingMode.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::TranscriptFormattingModes {

namespace {

constexpr auto rawValues = makeEnumTable<TranscriptFormattingMode>({
    {TranscriptFormattingMode::off, "off"},
    {TranscriptFormattingMode::clean, "clean"},
    {TranscriptFormattingMode::smart, "smart"},
});

}  // namespace

QString toString(TranscriptFormattingMode mode) { return rawValues.toString(mode); }

std::optional<TranscriptFormattingMode> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::TranscriptFormattingModes
