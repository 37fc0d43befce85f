#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "flow/filetranscription/FileTranscriptionJob.h"
#include "pellumar/core/filetranscript/FileTranscript.h"

namespace pellumar::app {

// The texts the Transcribe page composes from the coordinator's records. Pure functions, so that
// the page's captions and lines are the same whoever asks and can be checked without a window.
namespace TranscribeTexts {

// A running job's caption: the time since it started, how far it is, and an estimate of the time
// left ("preparing the model" while nothing has been decoded), joined by " · ".
QString progressCaption(const FileTranscriptionJob& job, const QDateTime& now);
// 0…1 of the job's length; 0 while the length is unknown.
double progressFraction(const FileTranscriptionJob& job);
// What a running job has said so far: the formatted text of the pieces already formatted, then
// the raw text of the pieces still waiting for it.
QString liveText(const FileTranscriptionJob& job);

// The text the transcript card shows and copies: the raw or the formatted one, and the raw one
// whenever the formatted one is empty.
QString displayedText(const FileTranscript& transcript, bool raw);
// The transcript card's line: date, length, engine and formatting.
QString metadata(const FileTranscript& transcript, const QString& engineName, const QLocale& locale = QLocale());
// A history row's line: date, length and engine.
QString historyDetails(const FileTranscript& transcript, const QString& engineName, const QLocale& locale = QLocale());
// The abbreviated date and the short time, as the lines show when a transcript was made.
QString createdAt(const QDateTime& when, const QLocale& locale = QLocale());

// A folder inside `home` with "~" in place of the home folder; any other path unchanged.
QString abbreviatingHome(const QString& path, const QString& home);

}  // namespace TranscribeTexts

}  // namespace pellumar::app
