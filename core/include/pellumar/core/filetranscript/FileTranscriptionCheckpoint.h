#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscriptJson.h"
#include "pellumar/core/filetranscript/FileTranscriptPiece.h"

namespace pellumar {

// How far a run over a recording has come: the samples (16 kHz, mono) already transcribed, the
// pieces made from them with their formatted texts, and the model that made them. A later run
// over the same file goes on from `processedSamples`, after checking `isValid`.
class FileTranscriptionCheckpoint {
 public:
  static constexpr double sampleRate = 16000.0;
  // How far the last piece may end past the processed audio, in seconds.
  static constexpr double endToleranceSeconds = 0.001;

  FileTranscriptionCheckpoint(qint64 processedSamples, std::vector<FileTranscriptPiece> pieces,
                              QStringList formattedPieces, QString modelID)
      : processedSamples_(processedSamples),
        pieces_(std::move(pieces)),
        formattedPieces_(std::move(formattedPieces)),
        modelID_(std::move(modelID)) {}

  qint64 processedSamples() const { return processedSamples_; }
  const std::vector<FileTranscriptPiece>& pieces() const { return pieces_; }
  const QStringList& formattedPieces() const { return formattedPieces_; }
  const QString& modelID() const { return modelID_; }

  // One formatted text per piece; pieces numbered from 0 in order, finite, not overlapping and not
  // reaching past the processed audio.
  bool isValid() const;

  // The stored form: an object with exactly "processedSamples", "pieces", "formattedPieces" and
  // "modelID", all required when reading. Reading does not check `isValid`.
  QByteArray encoded() const;
  static Expected<FileTranscriptionCheckpoint, FileTranscriptDecodingError> decoded(const QByteArray& json);

  friend bool operator==(const FileTranscriptionCheckpoint&, const FileTranscriptionCheckpoint&) = default;

 private:
  qint64 processedSamples_;
  std::vector<FileTranscriptPiece> pieces_;
  QStringList formattedPieces_;
  QString modelID_;
};

}  // namespace pellumar
