#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stop_token>

#include "pellumar/core/filetranscript/FileTranscriptPiece.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/formatting/FormattingPass.h"

namespace pellumar {

// Formats each transcribed piece of a recording with the formatting pass of live dictation, one
// paragraph at a time (paragraphs found at the recording's long pauses), as prose in a neutral tone.
// Holds no mutable state: copies may run on any thread.
class FileTranscriptFormatter {
 public:
  // The model and the tagger are kept for English only ("en" and its regions); they answer within
  // the time limits kept on `deadline`, which they need: without one the rules format.
  FileTranscriptFormatter(TranscriptFormattingMode mode, QString languageCode,
                          std::shared_ptr<const LocalLanguageModel> model, std::shared_ptr<const FormattingTagger> tagger,
                          bool writesPlainWords, std::shared_ptr<AsyncDeadline> deadline = nullptr);

  // Never fails; once `stop` is requested the remaining paragraphs stay as they were.
  QString format(const FileTranscriptPiece& piece, std::stop_token stop = {}) const;
  QString format(const QString& paragraph) const;
  static QStringList paragraphs(const FileTranscriptPiece& piece);

  // The request the pass gets for one paragraph.
  FormattingPass::Request request(const QString& paragraph) const;

 private:
  TranscriptFormattingMode mode_;
  QString languageCode_;
  std::shared_ptr<const LocalLanguageModel> model_;
  std::shared_ptr<const FormattingTagger> tagger_;
  bool writesPlainWords_;
  std::shared_ptr<AsyncDeadline> deadline_;
};

}  // namespace pellumar
