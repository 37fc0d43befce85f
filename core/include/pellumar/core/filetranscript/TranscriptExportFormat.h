#pragma once

#include <QString>
#include <array>
#include <optional>

#include "pellumar/core/filetranscript/FileTranscript.h"

namespace pellumar {

// The four forms a transcript is exported in, in the order menus list them. Stored by name.
enum class TranscriptExportFormat { plainText, markdown, srt, vtt };

namespace TranscriptExportFormats {

inline constexpr std::array<TranscriptExportFormat, 4> allCases{
    TranscriptExportFormat::plainText, TranscriptExportFormat::markdown, TranscriptExportFormat::srt,
    TranscriptExportFormat::vtt};

QString toString(TranscriptExportFormat format);
std::optional<TranscriptExportFormat> fromString(const QString& rawValue);

QString fileExtension(TranscriptExportFormat format);
QString displayName(TranscriptExportFormat format);
bool isSubtitles(TranscriptExportFormat format);

// The recording's title, a full stop and the extension. The title is made from the recording's
// name with every "/" and the leading full stops removed, so that a name read back from a stored
// transcript can name neither a hidden file nor another folder; "Transcript" when nothing is left.
QString fileName(TranscriptExportFormat format, const FileTranscript& transcript);
// The export's whole text. Subtitles always come from the stored segments and ignore `raw`.
QString render(TranscriptExportFormat format, const FileTranscript& transcript, bool raw,
               const std::optional<QString>& interfaceLanguage = std::nullopt);

}  // namespace TranscriptExportFormats

}  // namespace pellumar
