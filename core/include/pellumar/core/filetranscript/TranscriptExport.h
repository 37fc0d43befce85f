#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/filetranscript/FileTranscript.h"
#include "pellumar/core/filetranscript/SubtitleCue.h"

namespace pellumar {

// The writers of the export texts and the two time formats. Each returns the text; the caller
// writes it (as UTF-8).
namespace TranscriptExport {

// The formatted text, or the raw one when asked or when nothing was formatted, trimmed.
QString body(const FileTranscript& transcript, bool raw);
QString plainText(const FileTranscript& transcript, bool raw);
// A heading, the transcript's details and its body. Language names are given in
// `interfaceLanguage` (the locale's when absent); the date in the local time zone.
QString markdown(const FileTranscript& transcript, bool raw,
                 const std::optional<QString>& interfaceLanguage = std::nullopt);
QString srt(const std::vector<SubtitleCue>& cues);
QString vtt(const std::vector<SubtitleCue>& cues);

// "m:ss" under an hour, "h:mm:ss" from there on. Negative and not-a-number times show as 0:00;
// times too large for the clock stop at its largest value.
QString clockDuration(double seconds);
// "hh:mm:ss" + separator + "mmm", hours not limited. Negative and not-a-number times show as
// zero; times too large for the clock stop at its largest value.
QString timestamp(double seconds, QChar separator);

}  // namespace TranscriptExport

}  // namespace pellumar
