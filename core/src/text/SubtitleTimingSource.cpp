/*
 * Converts subtitle timing sources to and from their text names, with one shared table serving
 * both directions.
 */
#include "pellumar/core/text/SubtitleTimingSource.h"

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::SubtitleTimingSources {

namespace {

// Renaming a string here changes both what is written and what can be read back.
constexpr auto rawValues = makeEnumTable<SubtitleTimingSource>({
    {SubtitleTimingSource::word, "word"},
    {SubtitleTimingSource::segment, "segment"},
    {SubtitleTimingSource::estimated, "estimated"},
    {SubtitleTimingSource::aligned, "aligned"},
    {SubtitleTimingSource::mixed, "mixed"},
});

}  // namespace

QString toString(SubtitleTimingSource source) { return rawValues.toString(source); }

std::optional<SubtitleTimingSource> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

}  // namespace pellumar::SubtitleTimingSources
