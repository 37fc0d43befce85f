#pragma once

#include <QMap>
#include <QString>
#include <QTextStream>
#include <optional>

namespace pellumar::app {

// `pellumar transcribe FILE`: transcribes one recording as the Transcribe page would, with its
// settings (engine, language, formatting, output folder), through the same transcriber, and
// prints the text the page would save. `--srt` and `--vtt` also save subtitles, `--output` saves
// the text file and the subtitles in a folder of the caller's choice (otherwise subtitles go to
// the Transcribe page's output folder). Blocking; needs a QCoreApplication.
namespace TranscribeCommand {

struct Request {
  QString file;
  bool srt = false;
  bool vtt = false;
  std::optional<QString> outputFolder;
};

inline constexpr int failureStatus = 1;

// The transcript on `out`, what was saved and any failure on `err` (a sentence after "pellumar: ").
// 0 when the transcript was printed and every file asked for was saved, else `failureStatus`.
int run(const Request& request, const QMap<QString, QString>& environment, QTextStream& out, QTextStream& err);

}  // namespace TranscribeCommand

}  // namespace pellumar::app
