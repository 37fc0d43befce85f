#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"

namespace pellumar::app {

// The plain-text files finished transcripts are saved as, for the user to open and share.
namespace TranscriptTextFiles {

// "Pellumar Transcripts" in the user's documents folder ("Documents" in the home folder when the
// desktop names none). Creates nothing.
QString defaultOutputFolder();

// Writes the transcript's formatted plain text (UTF-8) into `folder`, made with its parents when
// missing: named after its title with "/" as "-", then " 2", " 3", … up to " 999" when a name is
// taken; a title too long for the file system's 255 bytes with the number and the extension is
// shortened at its end by whole characters. Each name is created exclusively, so that no existing file, nor one another writer made
// meanwhile, is ever written over. The path written, or the description of why nothing was (a
// full sentence).
Expected<QString, QString> write(const FileTranscript& transcript, const QString& folder);
// The same for an export of the transcript in `format`, with that format's extension.
Expected<QString, QString> write(const FileTranscript& transcript, const QString& folder, TranscriptExportFormat format);

}  // namespace TranscriptTextFiles

}  // namespace pellumar::app
