#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

namespace pellumar::app {

// One entry of the file-transcription job list: a file the user queued, where it stands, and the
// progress and text its run has reported so far. A plain value that observers compare to tell
// whether anything changed.
struct FileTranscriptionJob {
  // Where a job stands. `transcriptID` is set only for `finished` (the id of the transcript and
  // of its history entry), `message` only for `failed` (what the user is told).
  struct Status {
    enum class Kind { queued, running, finished, failed, cancelled };
    Kind kind = Kind::queued;
    QUuid transcriptID;
    QString message;

    static Status queued() { return {}; }
    static Status running() { return {Kind::running, {}, {}}; }
    static Status finished(const QUuid& transcriptID) { return {Kind::finished, transcriptID, {}}; }
    static Status failed(const QString& message) { return {Kind::failed, {}, message}; }
    static Status cancelled() { return {Kind::cancelled, {}, {}}; }

    // Queued and running jobs still have work ahead; the others keep their status until removed.
    bool isPending() const { return kind == Kind::queued || kind == Kind::running; }

    friend bool operator==(const Status&, const Status&) = default;
  };

  QUuid id;
  QUrl fileURL;  // the queued file, standardised
  Status status;
  double processedSeconds = 0;
  double totalSeconds = 0;  // 0 while not yet known
  std::optional<QDateTime> startedAt;
  QStringList rawPieces;  // the raw text of each piece, in arrival order
  QString formattedText;  // the formatted text of the whole file so far
  qint64 formattedPieceCount = 0;

  friend bool operator==(const FileTranscriptionJob&, const FileTranscriptionJob&) = default;
};

}  // namespace pellumar::app
