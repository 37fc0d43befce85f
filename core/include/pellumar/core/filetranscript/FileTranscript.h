#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <vector>

#include "pellumar/core/filetranscript/FileTranscriptSegment.h"
#include "pellumar/core/filetranscript/FileTranscriptWord.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/text/SubtitleTimingSource.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar {

// The finished transcript of one recording: both texts, the timed segments of all its pieces and
// what produced them. Its stored JSON form (FileTranscriptJson) is kept by the transcript history,
// so the fields and their meaning are fixed.
struct FileTranscript {
  using Word = FileTranscriptWord;
  using Segment = FileTranscriptSegment;

  QUuid id;
  QString sourceFileName;  // last path component, extension included
  QString modelID;
  LanguageProfile language;
  TranscriptFormattingMode formattingMode;
  QString rawText;        // the pieces' raw texts joined by FileTranscriptText::joined
  QString formattedText;  // joined the same way; may be empty
  std::vector<Segment> segments;
  double mediaDurationSeconds;
  QDateTime createdAt;

  // The file name without its extension; the whole name when that would leave nothing.
  QString title() const;
  // Where the transcript's times come from as a whole: `mixed` when its segments disagree,
  // `estimated` when it has none.
  SubtitleTimingSource subtitleTimingSource() const;

  friend bool operator==(const FileTranscript&, const FileTranscript&) = default;
};

// The platform's rule for a file name's extension: the last full stop and what follows it go,
// unless that would leave nothing; a name without a full stop stays as it is.
QString fileNameWithoutExtension(const QString& fileName);

}  // namespace pellumar
