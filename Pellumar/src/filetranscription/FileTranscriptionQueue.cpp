/*
 * Transcribes audio files taken in order from a queue and saves each transcript as a text file.
 * startNext() takes a file, resolves language, engine and request from the preferences, and posts
 * the work to a serial worker; the result comes back as a queued call to finished(), which saves
 * it, emits a signal and calls startNext() again. A file that fails before the worker goes to
 * finished() directly. The worker touches neither queue_ nor running_; it reads the dictating_
 * flag and a stop token.
 */
#include "filetranscription/FileTranscriptionQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

#include "pellumar/core/filetranscript/FileTranscriptFormatter.h"
#include "pellumar/core/filetranscript/FileTranscriptionEngines.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"

Q_LOGGING_CATEGORY(fileTranscriptionLog, "com.pellumar.app.FileTranscription")

namespace pellumar::app {
namespace {

// The front end's window lengths: a minute, and a minute and a half when no pause comes.
constexpr double windowSeconds = 60;
constexpr double maximumWindowSeconds = 90;
constexpr int mostNumberedNames = 999;

}  // namespace

FileTranscriptionQueue::FileTranscriptionQueue(RegistrySource registry, std::shared_ptr<SettingsStore> defaults,
                                               QObject* parent)
    : QObject(parent), registry_(std::move(registry)), defaults_(std::move(defaults)) {}

FileTranscriptionQueue::~FileTranscriptionQueue() {
  // The request comes before the join; otherwise the destructor would wait for the whole recording
  // to be transcribed.
  stop_.request_stop();
  // Joins the worker, which ends its run at the next check of the stop request.
  worker_.reset();
}

QString FileTranscriptionQueue::defaultOutputFolder() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::home().filePath(QStringLiteral("Documents"));
  return QDir(documents).filePath(QStringLiteral("Pellumar Transcripts"));
}

Expected<QString, QString> FileTranscriptionQueue::writeText(const FileTranscript& transcript, const QString& folder) {
  if (!QDir().mkpath(folder)) return unexpected(QStringLiteral("the folder %1 cannot be made").arg(folder));
  QString base = transcript.title();
  base.replace(QLatin1Char('/'), QLatin1Char('-'));
  // A name of dots only would name this folder or its parent.
  if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral("..")) base = QStringLiteral("Transcript");
  const QByteArray text = TranscriptExportFormats::render(TranscriptExportFormat::plainText, transcript, false).toUtf8();
  // Tries "Standup.txt", then "Standup 2.txt" and so on up to "Standup 999.txt", and takes the
  // first name that is free.
  for (int n = 1; n <= mostNumberedNames; ++n) {
    const QString name = (n == 1 ? base : base + QStringLiteral(" %1").arg(n)) + QStringLiteral(".txt");
    const QString path = QDir(folder).filePath(name);
    // O_EXCL: a file that exists, or appears meanwhile, is never written over.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name is worth another try; other errors, such as a folder without write
      // permission, end the search.
      if (errno == EEXIST) continue;
      return unexpected(QStringLiteral("%1 cannot be written").arg(path));
    }
    qsizetype written = 0;
    // One write() may take only part of the bytes, so the rest is offered again; an interrupted
    // call is repeated. Any other failure leaves written short of the size, and the check below
    // sees it. An empty text skips the loop and still counts as complete if fsync() succeeds.
    while (written < text.size()) {
      const ssize_t step = ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
      if (step < 0 && errno == EINTR) continue;
      if (step <= 0) break;
      written += step;
    }
    const bool complete = written == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!complete) {
      // A partial file must not be left to pass for a whole transcript; this call created it, so
      // no earlier file is lost.
      QFile::remove(path);
      return unexpected(QStringLiteral("%1 cannot be written").arg(path));
    }
    return path;
  }
  return unexpected(QStringLiteral("every name for %1 is taken in %2").arg(base, folder));
}

void FileTranscriptionQueue::enqueue(const QList<QUrl>& files) {
  for (const auto& file : files) queue_.push_back(file);
  // While a file is running, finished() picks up the new entries; starting here too would put a
  // second file in progress.
  if (!running_) startNext();
}

void FileTranscriptionQueue::startNext() {
  if (queue_.empty()) return;
  const QUrl file = queue_.front();
  queue_.pop_front();
  const QString name = QFileInfo(file.toLocalFile()).fileName();
  // Preferences are read as each file starts, so a change made while files wait applies to the
  // ones not yet started.
  const LanguageProfile language = FileTranscriptionPreferences::loadLanguage(*defaults_);
  const auto registry = registry_ ? registry_() : nullptr;
  const auto engine = registry ? FileTranscriptionEngines::resolve(*registry, language,
                                                                   FileTranscriptionPreferences::loadEngineID(*defaults_))
                               : nullptr;
  if (!engine) {
    finished(file, unexpected(tr("No model on this computer is ready for %1. Download one in Settings, then "
                                 "transcribe the recording again.")
                                  .arg(language.displayName(std::nullopt))));
    return;
  }
  auto request = FileTranscriptionRequest::make(file, engine, language,
                                                FileTranscriptionPreferences::loadFormattingMode(*defaults_), windowSeconds,
                                                maximumWindowSeconds, QDir::tempPath());
  if (!request) {
    finished(file, unexpected(FileTranscriptionError::unreadableAudio(name).errorDescription()));
    return;
  }
  running_ = true;
  if (!worker_) worker_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.fileTranscription"));
  qCInfo(fileTranscriptionLog, "Transcribing %s with %s", qUtf8Printable(name), qUtf8Printable(engine->descriptor().id));
  QPointer<FileTranscriptionQueue> self(this);
  // No text model can run here: the pieces are formatted by the rules of the chosen mode.
  const FileTranscriptFormatter formatter(request->formattingMode, language.inputLanguageCode, nullptr, nullptr,
                                          EngineFamilies::writesPlainWords(engine->descriptor().family));
  // Everything but dictating_ is copied in. The pointer to it stays valid because the destructor
  // joins the worker before the members go, and self is tested again when the queued call runs.
  worker_->post([self, request = *request, formatter, file, stop = stop_.get_token(), dictating = &dictating_] {
    const auto outcome = FileTranscriber::transcribe(
        request,
        [&formatter](const FileTranscriptPiece& piece, std::stop_token stopped) { return formatter.format(piece, stopped); },
        DictationPriority{[dictating] { return dictating->load(); }, 0.1}, [](const FileTranscriptionEvent&) {}, stop);
    Expected<FileTranscript, QString> result = outcome ? Expected<FileTranscript, QString>(*outcome)
                                                       : Expected<FileTranscript, QString>(unexpected(describe(outcome.error())));
    // After a stop request the result is dropped, since the object is on its way out.
    if (stop.stop_requested()) return;
    QMetaObject::invokeMethod(
        self.data(), [self, file, result] { if (self) self->finished(file, result); }, Qt::QueuedConnection);
  });
}

void FileTranscriptionQueue::finished(const QUrl& file, const Expected<FileTranscript, QString>& outcome) {
  running_ = false;
  const QString recording = file.toLocalFile();
  if (!outcome) {
    qCWarning(fileTranscriptionLog, "%s was not transcribed: %s", qUtf8Printable(recording), qUtf8Printable(outcome.error()));
    emit transcriptionFailed(recording, outcome.error());
  } else {
    // The output folder is read after transcription, so the choice at saving time counts, not the
    // one when the file was queued.
    const auto folder = FileTranscriptionPreferences::loadOutputFolder(*defaults_);
    const QString target = folder ? folder->toLocalFile() : defaultOutputFolder();
    const auto written = writeText(*outcome, target);
    if (written) {
      qCInfo(fileTranscriptionLog, "Saved the transcript of %s as %s", qUtf8Printable(recording), qUtf8Printable(*written));
      emit transcriptSaved(recording, *written);
    } else {
      const QString message = tr("The transcript of %1 could not be saved: %2.").arg(outcome->sourceFileName, written.error());
      qCWarning(fileTranscriptionLog, "%s", qUtf8Printable(message));
      emit transcriptionFailed(recording, message);
    }
  }
  // Runs after success and failure alike, so one bad file does not hold up the queue.
  startNext();
}

}  // namespace pellumar::app
