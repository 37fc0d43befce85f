/*
 * Describes the export formats and leads from a chosen format to a file name and its contents.
 * toString and fromString convert to and from a fixed name, while displayName is translated for
 * the user. render hands text formats straight to TranscriptExport, and for subtitles first has
 * SubtitleCues build the cues from the transcript's segments.
 */
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"

#include <QCoreApplication>

#include "pellumar/core/filetranscript/SubtitleCues.h"
#include "pellumar/core/filetranscript/TranscriptExport.h"

namespace pellumar::TranscriptExportFormats {
namespace {

// The recording's name as a file name of our own: no folder parts, not hidden.
QString safeFileName(const QString& sourceFileName) {
  QString name = sourceFileName;
  // Slashes go before the dots are counted, because removing one can bring a dot to the front:
  // "/.talk.mp3" becomes ".talk.mp3" and then "talk.mp3". A name of dots alone ends up empty,
  // which fileName handles.
  name.remove(QLatin1Char('/'));
  name.remove(QChar(0));
  qsizetype dots = 0;
  while (dots < name.size() && name.at(dots) == QLatin1Char('.')) ++dots;
  return name.mid(dots);
}

}  // namespace

// These names are what fromString accepts, so a renamed one makes strings written earlier
// unreadable.
QString toString(TranscriptExportFormat format) {
  switch (format) {
    case TranscriptExportFormat::plainText:
      return QStringLiteral("plainText");
    case TranscriptExportFormat::markdown:
      return QStringLiteral("markdown");
    case TranscriptExportFormat::srt:
      return QStringLiteral("srt");
    case TranscriptExportFormat::vtt:
      return QStringLiteral("vtt");
  }
  return {};
}

std::optional<TranscriptExportFormat> fromString(const QString& rawValue) {
  // Searching through toString keeps one table for both directions. A format missing from allCases
  // would not be found, and the comparison is case-sensitive.
  for (const auto format : allCases) {
    if (toString(format) == rawValue) return format;
  }
  return std::nullopt;
}

// Without the dot, which fileName adds.
QString fileExtension(TranscriptExportFormat format) {
  switch (format) {
    case TranscriptExportFormat::plainText:
      return QStringLiteral("txt");
    case TranscriptExportFormat::markdown:
      return QStringLiteral("md");
    case TranscriptExportFormat::srt:
      return QStringLiteral("srt");
    case TranscriptExportFormat::vtt:
      return QStringLiteral("vtt");
  }
  return {};
}

QString displayName(TranscriptExportFormat format) {
  switch (format) {
    case TranscriptExportFormat::plainText:
      return QCoreApplication::translate("TranscriptExportFormat", "Plain Text");
    case TranscriptExportFormat::markdown:
      return QCoreApplication::translate("TranscriptExportFormat", "Markdown");
    case TranscriptExportFormat::srt:
      return QCoreApplication::translate("TranscriptExportFormat", "SRT Subtitles");
    case TranscriptExportFormat::vtt:
      return QCoreApplication::translate("TranscriptExportFormat", "WebVTT Subtitles");
  }
  return {};
}

bool isSubtitles(TranscriptExportFormat format) {
  return format == TranscriptExportFormat::srt || format == TranscriptExportFormat::vtt;
}

QString fileName(TranscriptExportFormat format, const FileTranscript& transcript) {
  const QString safe = safeFileName(transcript.sourceFileName);
  QString title = fileNameWithoutExtension(safe);
  // Two fallbacks keep the title from being empty: first the whole cleaned name, then a fixed
  // word. A source named "..." exported as plain text gives "Transcript.txt".
  if (title.isEmpty()) title = safe;
  if (title.isEmpty()) title = QStringLiteral("Transcript");
  return title + QLatin1Char('.') + fileExtension(format);
}

QString render(TranscriptExportFormat format, const FileTranscript& transcript, bool raw,
               const std::optional<QString>& interfaceLanguage) {
  switch (format) {
    case TranscriptExportFormat::plainText:
      return TranscriptExport::plainText(transcript, raw);
    case TranscriptExportFormat::markdown:
      return TranscriptExport::markdown(transcript, raw, interfaceLanguage);
    case TranscriptExportFormat::srt:
      // Subtitles come from the timed segments, not from the transcript's text, so raw and
      // interfaceLanguage have no effect on them. SRT and WebVTT get their cues from the same call
      // and differ only in layout and escaping.
      return TranscriptExport::srt(SubtitleCues::cues(transcript.segments));
    case TranscriptExportFormat::vtt:
      return TranscriptExport::vtt(SubtitleCues::cues(transcript.segments));
  }
  return {};
}

}  // namespace pellumar::TranscriptExportFormats
