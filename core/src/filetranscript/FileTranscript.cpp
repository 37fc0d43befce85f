/*
 * Derives a transcript's title from its source file name, and one timing source that sums up all
 * its segments.
 */
#include "pellumar/core/filetranscript/FileTranscript.h"

#include <set>

namespace pellumar {

QString fileNameWithoutExtension(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A leading dot starts a name, not an extension: ".notes" stays whole, while "talk.tar.gz"
  // becomes "talk.tar".
  if (dot <= 0) return fileName;
  return fileName.left(dot);
}

QString FileTranscript::title() const {
  const QString stem = fileNameWithoutExtension(sourceFileName);
  return stem.isEmpty() ? sourceFileName : stem;
}

SubtitleTimingSource FileTranscript::subtitleTimingSource() const {
  std::set<SubtitleTimingSource> sources;
  for (const auto& segment : segments) {
    if (segment.timingSource) {
      sources.insert(*segment.timingSource);
    } else {
      // A segment without a recorded source is judged by whether it has words.
      sources.insert(segment.words.empty() ? SubtitleTimingSource::estimated : SubtitleTimingSource::word);
    }
  }
  if (sources.empty()) return SubtitleTimingSource::estimated;
  if (sources.size() == 1) return *sources.begin();
  return SubtitleTimingSource::mixed;
}

}  // namespace pellumar
