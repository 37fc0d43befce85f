/*
 * Turns a failure into text by visiting the variant with one overload for each kind it handles.
 * std::visit needs a matching overload for whatever the variant can hold, so a new kind without
 * one stops the build.
 */
#include "pellumar/runtime/filetranscription/FileTranscriptionFailure.h"

#include <QCoreApplication>

namespace pellumar {

QString describe(const FileTranscriptionFailure& failure) {
  struct Describe {
    QString operator()(const FileTranscriptionError& error) const { return error.errorDescription(); }
    QString operator()(const EngineFailure& error) const { return error.localizedDescription(); }
    QString operator()(const FileSystemError& error) const { return error.message; }
    QString operator()(const CancellationError&) const {
      return QCoreApplication::translate("FileTranscriber", "The transcription was stopped.");
    }
  };
  return std::visit(Describe{}, failure);
}

}  // namespace pellumar
