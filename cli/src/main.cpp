#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTextStream>
#include <cstdio>

#include <whisper.h>

#include "flow/commandline/TranscribeCommand.h"

namespace {

// The help names the program, never the path it was started by.
const char usage[] =
    "Usage: pellumar [options]\n"
    "       pellumar transcribe FILE [--srt] [--vtt] [--output <folder>]\n"
    "Pellumar: local dictation and transcription.\n"
    "\n"
    "Commands:\n"
    "  transcribe FILE  Prints the transcript of a recording with your Transcribe settings.\n"
    "                   See 'pellumar transcribe --help'.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Shows this help and exits.\n"
    "  -v, --version  Prints the version and the speech library it was built with, and exits.\n";

const char transcribeUsage[] =
    "Usage: pellumar transcribe FILE [--srt] [--vtt] [--output <folder>]\n"
    "Prints the transcript of a recording (MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV) with your\n"
    "Transcribe settings: the model, language and formatting the Transcribe page uses.\n"
    "\n"
    "Options:\n"
    "  --srt              Also saves SubRip subtitles named after the recording.\n"
    "  --vtt              Also saves WebVTT subtitles named after the recording.\n"
    "  --output <folder>  Saves the transcript as a text file, and the subtitles, in this folder.\n"
    "                     Without it subtitles go to the Transcribe page's output folder.\n"
    "  -h, --help         Shows this help and exits.\n";

// A usage error: an unknown option and an unknown command end the same way.
constexpr int usageErrorStatus = 2;

int usageError(const QString& message, const char* help = "pellumar --help") {
  std::fprintf(stderr, "pellumar: %s. See '%s'.\n", qUtf8Printable(message), help);
  return usageErrorStatus;
}

// The parser's refusal in this program's words.
int parseError(const QCommandLineParser& parser, const char* help) {
  const QStringList unknown = parser.unknownOptionNames();
  if (unknown.isEmpty()) return usageError(parser.errorText(), help);
  const QString dashes = unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
  return usageError(QStringLiteral("unknown option \"%1%2\"").arg(dashes, unknown.first()), help);
}

QMap<QString, QString> environment() {
  QMap<QString, QString> map;
  const auto system = QProcessEnvironment::systemEnvironment();
  for (const auto& key : system.keys()) map.insert(key, system.value(key));
  return map;
}

int transcribe(QStringList arguments) {
  const char* help = "pellumar transcribe --help";
  QCommandLineParser parser;
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption srtOption(QStringLiteral("srt"));
  const QCommandLineOption vttOption(QStringLiteral("vtt"));
  const QCommandLineOption outputOption(QStringLiteral("output"), QString(), QStringLiteral("folder"));
  parser.addOptions({helpOption, srtOption, vttOption, outputOption});
  // The command's own name is not one of its files.
  arguments.removeAt(1);
  if (!parser.parse(arguments)) return parseError(parser, help);
  if (parser.isSet(helpOption)) {
    std::fputs(transcribeUsage, stdout);
    return 0;
  }
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty()) return usageError(QStringLiteral("transcribe needs the recording to transcribe"), help);
  if (files.size() > 1) return usageError(QStringLiteral("transcribe takes one recording"), help);

  pellumar::app::TranscribeCommand::Request request;
  request.file = files.first();
  request.srt = parser.isSet(srtOption);
  request.vtt = parser.isSet(vttOption);
  if (parser.isSet(outputOption)) request.outputFolder = parser.value(outputOption);
  QTextStream out(stdout);
  QTextStream err(stderr);
  return pellumar::app::TranscribeCommand::run(request, environment(), out, err);
}

}  // namespace

// The `pellumar` command-line program.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pellumar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));

  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1 && arguments.at(1) == QStringLiteral("transcribe")) return transcribe(arguments);

  QCommandLineParser parser;
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(helpOption);
  parser.addOption(versionOption);
  if (!parser.parse(arguments)) return parseError(parser, "pellumar --help");

  if (parser.isSet(helpOption)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (parser.isSet(versionOption)) {
    std::printf("pellumar %s (whisper.cpp %s)\n", PELLUMAR_VERSION, whisper_version());
    return 0;
  }
  const QStringList subcommand = parser.positionalArguments();
  if (!subcommand.isEmpty()) return usageError(QStringLiteral("unknown command \"%1\"").arg(subcommand.first()));
  std::fputs(usage, stdout);
  return 0;
}
