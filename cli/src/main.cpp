#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <stop_token>
#include <thread>

#include <whisper.h>

#include "flow/commandline/TranscribeCommand.h"
#include "flow/commandline/SingleInstance.h"
#include "pellumar/core/identity/DictationURLAction.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/runtime/engine/whisper/DecodeThreadWaits.h"
#include "pellumar/storage/crypto/CryptoProcess.h"

// Decode threads that wait sleep rather than spin (DecodeThreadWaits.h). On an idle machine the
// library's spinning default decodes a small model's recording faster, but with other work on the
// same processors a spinning thread takes the time of the one everyone waits for: a run that took
// 0.3 s then took from 1 to 5 s.
PELLUMAR_DECODE_THREADS_SLEEP_WHILE_WAITING();

namespace {

// The help names the program, never the path it was started by.
const char usage[] =
    "Usage: pellumar [options]\n"
    "       pellumar start|stop|toggle|cancel|edit-selection\n"
    "       pellumar transcribe FILE [--srt] [--vtt] [--output <folder>]\n"
    "Pellumar: local dictation and transcription.\n"
    "\n"
    "Commands:\n"
    "  start            Starts dictating in the running Pellumar.\n"
    "  stop             Finishes the dictation and inserts its text.\n"
    "  toggle           Starts a dictation, or finishes the one under way.\n"
    "  cancel           Cancels the dictation without inserting anything.\n"
    "  edit-selection   Starts or finishes an edit of the selected text.\n"
    "                   Bind these to a desktop shortcut; they work while dictation links are off.\n"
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

// SIGINT (Ctrl-C) and SIGTERM stop a transcription the way the Transcribe page's cancel does: the
// run ends at its next check and removes its scratch audio, and the program ends with 128 and the
// signal's number. A second signal ends it at once. Libraries start threads of their own (the
// decode threads, the linear-algebra library's pool), so a signal may land on any thread: its
// handler only writes the number to a pipe, and the watcher thread acts on what it reads.
class InterruptionWatch {
 public:
  // Lives as long as the process: the watcher may still wait on the pipe as the program ends.
  static InterruptionWatch& start() {
    static auto* watch = new InterruptionWatch;
    return *watch;
  }

  std::stop_token stopToken() const { return stop_.get_token(); }
  // The signal that asked the program to end, or 0.
  int received() const { return received_.load(); }

 private:
  static inline int pipe_[2] = {-1, -1};

  static void onSignal(int number) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(pipe_[1], &byte, 1);
  }

  InterruptionWatch() {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) return;
    for (const int number : {SIGINT, SIGTERM}) {
      // A signal the caller ignores (Ctrl-C for a job a script put in the background) stays ignored.
      struct sigaction current {};
      if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = onSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(number, &action, nullptr);
    }
    std::thread([this] {
      unsigned char byte = 0;
      if (::read(pipe_[0], &byte, 1) != 1) return;
      received_ = byte;
      stop_.request_stop();
      if (::read(pipe_[0], &byte, 1) != 1) return;
      std::_Exit(128 + byte);
    }).detach();
  }

  std::stop_source stop_;
  std::atomic<int> received_ = 0;
};

QMap<QString, QString> environment() {
  QMap<QString, QString> map;
  const auto system = QProcessEnvironment::systemEnvironment();
  for (const auto& key : system.keys()) map.insert(key, system.value(key));
  return map;
}

// The dictation commands, by the names a user types, and the action each hands the application.
std::optional<pellumar::DictationURLAction> dictationCommand(const char* name) {
  using pellumar::DictationURLAction;
  static const std::pair<const char*, DictationURLAction> commands[] = {
      {"start", DictationURLAction::start},   {"stop", DictationURLAction::stop},
      {"toggle", DictationURLAction::toggle}, {"cancel", DictationURLAction::cancel},
      {"edit-selection", DictationURLAction::editSelection}};
  for (const auto& [command, action] : commands) {
    if (std::strcmp(name, command) == 0) return action;
  }
  return std::nullopt;
}

// Hands the action to the running application over its single-instance socket: 0 once it has
// taken it, 1 with the reason when it is not running or the socket is not its own.
int sendDictationCommand(const QStringList& arguments, pellumar::DictationURLAction action) {
  const QString name = arguments.value(1);
  if (arguments.size() > 2) {
    const QString extra = arguments.at(2);
    if (extra == QLatin1String("-h") || extra == QLatin1String("--help")) {
      std::fputs(usage, stdout);
      return 0;
    }
    return usageError(QStringLiteral("%1 takes no arguments").arg(name));
  }
  const auto socket = pellumar::app::SingleInstance::socketPath(
      pellumar::platform::mainBundleIdentifier().value_or(QStringLiteral("com.pellumar.app")));
  if (!socket) {
    std::fprintf(stderr, "pellumar: Pellumar's runtime folder can't be used: %s\n", qUtf8Printable(socket.error().message));
    return 1;
  }
  const auto outcome =
      pellumar::app::SingleInstance::sendCommand(*socket, pellumar::DictationURLActions::toString(action));
  if (outcome.delivery == pellumar::app::SingleInstance::CommandDelivery::delivered) return 0;
  std::fprintf(stderr, "pellumar: %s\n", qUtf8Printable(outcome.reason));
  return 1;
}

int transcribe(QStringList arguments, const InterruptionWatch& interruption) {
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
  const int status = pellumar::app::TranscribeCommand::run(request, environment(), out, err, interruption.stopToken());
  if (const int number = interruption.received(); number != 0) return 128 + number;
  return status;
}

}  // namespace

// The `pellumar` command-line program.
int main(int argc, char** argv) {
  pellumar::storage::startCryptoForTheProcess();
  const bool transcribing = argc > 1 && std::strcmp(argv[1], "transcribe") == 0;
  InterruptionWatch* interruption = transcribing ? &InterruptionWatch::start() : nullptr;
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pellumar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));

  const QStringList arguments = QCoreApplication::arguments();
  if (interruption) {
    const int status = transcribe(arguments, *interruption);
    // What the run changed in the settings (a model's verification) is in the file before the
    // program ends, not left to the end of the process's statics.
    pellumar::platform::ProcessSettings::shared().waitUntilWritten();
    return status;
  }
  if (argc > 1) {
    if (const auto action = dictationCommand(argv[1])) return sendDictationCommand(arguments, *action);
  }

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
