#pragma once

#include <QMap>
#include <QString>
#include <QTextStream>
#include <optional>
#include <stop_token>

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
// `stop` ends the transcription early, as the Transcribe page's cancel does; nothing of it is
// left behind. Scratch folders a killed run left are swept first.
int run(const Request& request, const QMap<QString, QString>& environment, QTextStream& out, QTextStream& err,
        std::stop_token stop = {});

}  // namespace TranscribeCommand

}  // namespace pellumar::app
