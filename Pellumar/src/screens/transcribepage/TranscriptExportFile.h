#pragma once

#include <QString>
#include <optional>

namespace pellumar::app {

// Writes an export's text as UTF-8 to the path the user chose, atomically: a failed write leaves
// whatever file was there untouched. Answers nothing on success, else the message the Transcribe
// page's banner shows ("<name> could not be saved: <reason>").
std::optional<QString> writeTranscriptExport(const QString& path, const QString& text);

}  // namespace pellumar::app
