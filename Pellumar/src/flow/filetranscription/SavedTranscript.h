#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/FileTranscriptJson.h"

namespace pellumar::app {

// One entry of the transcript history: the finished transcript and, when it was written, the
// path of its text file in the output folder.
struct SavedTranscript {
  FileTranscript transcript;
  std::optional<QString> savedTextPath;

  QUuid id() const { return transcript.id; }

  friend bool operator==(const SavedTranscript&, const SavedTranscript&) = default;
};

// The history file's form: one compact JSON object, "transcript" (the transcript's own stored
// form) then "savedTextPath" when there is a text file. Reading takes the members in any order,
// ignores unknown ones, requires "transcript" and reads a missing "savedTextPath" as none.
namespace SavedTranscriptJson {

QByteArray encode(const SavedTranscript& saved);
Expected<SavedTranscript, FileTranscriptDecodingError> decode(const QByteArray& json);

}  // namespace SavedTranscriptJson

}  // namespace pellumar::app
