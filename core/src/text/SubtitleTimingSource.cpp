#include "pellumar/core/text/SubtitleTimingSource.h"

namespace pellumar::SubtitleTimingSources {

QString toString(SubtitleTimingSource source) {
  switch (source) {
    case SubtitleTimingSource::word:
      return QStringLiteral("word");
    case SubtitleTimingSource::segment:
      return QStringLiteral("segment");
    case SubtitleTimingSource::estimated:
      return QStringLiteral("estimated");
    case SubtitleTimingSource::aligned:
      return QStringLiteral("aligned");
    case SubtitleTimingSource::mixed:
      return QStringLiteral("mixed");
  }
  return {};
}

std::optional<SubtitleTimingSource> fromString(const QString& rawValue) {
  for (const auto source : allCases) {
    if (toString(source) == rawValue) return source;
  }
  return std::nullopt;
}

}  // namespace pellumar::SubtitleTimingSources
