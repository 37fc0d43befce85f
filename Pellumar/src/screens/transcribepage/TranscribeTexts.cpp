/*
 * Builds the page's lines from job and transcript records, with the clock, locale and home folder
 * handed in by the caller. metadata extends historyDetails, which in turn uses createdAt, so a
 * transcript's date and length read alike in both places. The job functions tolerate records that
 * are only partly filled in, such as an unknown start or length.
 */
#include "screens/transcribepage/TranscribeTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cmath>

#include "pellumar/core/filetranscript/FileTranscriptText.h"
#include "screens/historypage/HistoryDayGroups.h"
#include "pellumar/core/filetranscript/TranscriptExport.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar::app::TranscribeTexts {

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QString tr(const char* text) { return QCoreApplication::translate("TranscribeTexts", text); }

}  // namespace

QString progressCaption(const FileTranscriptionJob& job, const QDateTime& now) {
  QStringList parts;
  std::optional<double> elapsed;
  if (job.startedAt) {
    elapsed = job.startedAt->msecsTo(now) / 1000.0;
    parts << tr("Elapsed %1").arg(TranscriptExport::clockDuration(*elapsed));
  }
  if (job.totalSeconds > 0) {
    parts << TranscriptExport::clockDuration(job.processedSeconds) + QStringLiteral(" of ") +
                 TranscriptExport::clockDuration(job.totalSeconds);
  }
  // Processing speed so far is projected onto the rest. With 120 of 600 seconds done after 60
  // seconds, 480 * 60 / 120 gives 240, shown as "about 4 min left". The conditions keep the
  // divisor above zero and drop the estimate once the whole length is processed or while it is
  // unknown.
  if (elapsed && job.processedSeconds > 0 && job.processedSeconds < job.totalSeconds && *elapsed > 0) {
    const double remaining = (job.totalSeconds - job.processedSeconds) * *elapsed / job.processedSeconds;
    if (remaining < 60) {
      parts << tr("under a minute left");
    } else {
      // std::round takes halves away from zero.
      parts << tr("about %1 min left").arg(static_cast<qint64>(std::round(remaining / 60)));
    }
  } else if (job.processedSeconds == 0) {
    parts << tr("preparing the model");
  }
  return parts.join(separator);
}

double progressFraction(const FileTranscriptionJob& job) {
  // The negated comparison also turns a NaN length into 0, which a plain "<= 0" would let through.
  if (!(job.totalSeconds > 0)) return 0;
  const double fraction = job.processedSeconds / job.totalSeconds;
  if (!(fraction > 0)) return 0;
  return std::min(fraction, 1.0);
}

QString liveText(const FileTranscriptionJob& job) {
  QStringList texts{job.formattedText};
  const qint64 formatted = std::max<qint64>(job.formattedPieceCount, 0);
  // With five raw pieces of which three are formatted, mid(3) adds the last two. A negative count
  // was raised to 0 above, and a count at or past the end adds nothing.
  if (formatted < job.rawPieces.size()) texts << job.rawPieces.mid(static_cast<int>(formatted));
  return FileTranscriptText::joined(texts);
}

QString displayedText(const FileTranscript& transcript, bool raw) {
  const QString& text = raw ? transcript.rawText : transcript.formattedText;
  return text.isEmpty() ? transcript.rawText : text;
}

// Date and time are both taken in the system's time zone, so they name the same moment's day near
// midnight.
QString createdAt(const QDateTime& when, const QLocale& locale) {
  // The month's short name in the locale's language, then the time as every screen writes it.
  const QDateTime local = when.toLocalTime();
  return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ") +
         HistoryDayGroups::timeOfDay(when, locale, QTimeZone::systemTimeZone());
}

QString historyDetails(const FileTranscript& transcript, const QString& engineName, const QLocale& locale) {
  return QStringList{createdAt(transcript.createdAt, locale), TranscriptExport::clockDuration(transcript.mediaDurationSeconds),
                     engineName}
      .join(separator);
}

QString metadata(const FileTranscript& transcript, const QString& engineName, const QLocale& locale) {
  return historyDetails(transcript, engineName, locale) + separator +
         TranscriptFormattingModes::displayName(transcript.formattingMode);
}

QString abbreviatingHome(const QString& path, const QString& home) {
  const QString clean = QDir::cleanPath(path);
  const QString root = QDir::cleanPath(home);
  // Without a usable home folder nothing is shortened; a home of "/" would otherwise turn the root
  // itself into "~".
  if (root.isEmpty() || root == QStringLiteral("/")) return clean;
  if (clean == root) return QStringLiteral("~");
  // The added slash keeps "/home/user2" from counting as inside "/home/user". The cut starts at
  // that slash, so "/home/user/Docs" becomes "~/Docs".
  if (clean.startsWith(root + QLatin1Char('/'))) return QStringLiteral("~") + clean.mid(root.size());
  return clean;
}

}  // namespace pellumar::app::TranscribeTexts
