/*
 * Writes a transcript as plain text, Markdown, SRT or WebVTT. The first two take their text from
 * body, which chooses between the raw and the formatted version. The subtitle writers expect cues
 * that are already timed and broken into lines, and only lay them out. Times go through
 * clampedCount before they are printed, so a negative, infinite or undefined time still gives a
 * well-formed clock.
 */
#include "pellumar/core/filetranscript/TranscriptExport.h"

#include <QCoreApplication>
#include <cmath>

namespace pellumar::TranscriptExport {
namespace {

// The largest count the clocks show: whole numbers up to here are exact in a double, and far
// beyond any recording. A time past it (or infinite) stops here instead of overflowing the count.
constexpr double largestCount = 9'007'199'254'740'992.0;  // 2^53

// The nearest whole number, halves away from zero, kept between 0 and the largest count; a time
// that is not a number counts as 0.
qint64 clampedCount(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded <= 0) return 0;
  // The limit is tested before the cast, because converting a double that is out of range for the
  // integer type is undefined.
  if (rounded >= largestCount) return static_cast<qint64>(largestCount);
  return static_cast<qint64>(rounded);
}

QString label(const char* text) { return QCoreApplication::translate("TranscriptExport", text); }

QString detailLine(const QString& labelText, const QString& value) {
  return QStringLiteral("- **") + labelText + QStringLiteral("** ") + value;
}

QString escapedForWebVTT(QString line) {
  // The ampersand must go first. "a < b" becomes "a &lt; b"; replaced last, the ampersand of that
  // new entity would be escaped again, giving "a &amp;lt; b".
  line.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
  line.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
  line.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  return line;
}

// The width is a minimum: 5 at width 2 gives "05", while 123 stays "123".
QString padded(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

}  // namespace

QString body(const FileTranscript& transcript, bool raw) {
  // The raw text is also the fallback when there is no formatted text, so a transcript that was
  // never formatted still exports its words.
  const QString& chosen = raw || transcript.formattedText.isEmpty() ? transcript.rawText : transcript.formattedText;
  return chosen.trimmed();
}

QString plainText(const FileTranscript& transcript, bool raw) { return body(transcript, raw) + QLatin1Char('\n'); }

QString markdown(const FileTranscript& transcript, bool raw, const std::optional<QString>& interfaceLanguage) {
  const QString formatting = raw ? label("As heard") : TranscriptFormattingModes::displayName(transcript.formattingMode);
  // The empty entries become blank lines. Without the second one, Markdown would read the start of
  // the body as a continuation of the last list item.
  const QStringList lines{
      QStringLiteral("# ") + transcript.title(),
      QString(),
      detailLine(label("Source:"), transcript.sourceFileName),
      detailLine(label("Duration:"), clockDuration(transcript.mediaDurationSeconds)),
      detailLine(label("Language:"), transcript.language.displayName(interfaceLanguage)),
      detailLine(label("Model:"), transcript.modelID),
      detailLine(label("Formatting:"), formatting),
      detailLine(label("Transcribed:"), transcript.createdAt.toLocalTime().date().toString(Qt::ISODate)),
      QString(),
      body(transcript, raw),
  };
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString timestamp(double seconds, QChar separator) {
  // Rounding once, before the split, lets the carry reach every field: 59.9996 seconds becomes
  // 60000 milliseconds and prints as 00:01:00 with 000 milliseconds. Hours are not wrapped at a
  // day.
  const qint64 milliseconds = clampedCount(seconds * 1000.0);
  const qint64 hours = milliseconds / 3'600'000;
  const qint64 minutes = (milliseconds / 60'000) % 60;
  const qint64 secs = (milliseconds / 1000) % 60;
  return padded(hours, 2) + QLatin1Char(':') + padded(minutes, 2) + QLatin1Char(':') + padded(secs, 2) + separator +
         padded(milliseconds % 1000, 3);
}

QString clockDuration(double seconds) {
  const qint64 total = clampedCount(seconds);
  // Hours appear only from 3600 seconds on, judged after rounding: 75 gives "1:15", and 3599.6
  // gives "1:00:00".
  if (total < 3600) return QString::number(total / 60) + QLatin1Char(':') + padded(total % 60, 2);
  return QString::number(total / 3600) + QLatin1Char(':') + padded((total / 60) % 60, 2) + QLatin1Char(':') +
         padded(total % 60, 2);
}

QString srt(const std::vector<SubtitleCue>& cues) {
  QStringList blocks;
  for (size_t i = 0; i < cues.size(); ++i) {
    const auto& cue = cues[i];
    // SRT numbers its cues from 1 and writes a comma before the milliseconds. Each block ends with
    // a line break and the join adds another, which makes the blank line that separates cues.
    blocks.push_back(QString::number(i + 1) + QLatin1Char('\n') + timestamp(cue.startSeconds, QLatin1Char(',')) +
                     QStringLiteral(" --> ") + timestamp(cue.endSeconds, QLatin1Char(',')) + QLatin1Char('\n') +
                     cue.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  }
  return blocks.join(QLatin1Char('\n'));
}

QString vtt(const std::vector<SubtitleCue>& cues) {
  QStringList blocks;
  for (const auto& cue : cues) {
    QStringList escaped;
    // Only the spoken text is escaped; the arrow in the timing line is syntax and must stay as it
    // is.
    for (const auto& line : cue.lines) escaped.push_back(escapedForWebVTT(line));
    blocks.push_back(timestamp(cue.startSeconds, QLatin1Char('.')) + QStringLiteral(" --> ") +
                     timestamp(cue.endSeconds, QLatin1Char('.')) + QLatin1Char('\n') + escaped.join(QLatin1Char('\n')) +
                     QLatin1Char('\n'));
  }
  // The header needs a blank line after it, and is written even when there are no cues.
  return QStringLiteral("WEBVTT\n\n") + blocks.join(QLatin1Char('\n'));
}

}  // namespace pellumar::TranscriptExport
