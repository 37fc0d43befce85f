#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include <whisper.h>

namespace {

// The help names the program, never the path it was started by.
const char usage[] =
    "Usage: pellumar [options]\n"
    "Pellumar: local dictation and transcription.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Shows this help and exits.\n"
    "  -v, --version  Prints the version and the speech library it was built with, and exits.\n";

// A usage error: an unknown option and an unknown command end the same way.
constexpr int usageErrorStatus = 2;

int usageError(const QString& message) {
  std::fprintf(stderr, "pellumar: %s. See 'pellumar --help'.\n", qUtf8Printable(message));
  return usageErrorStatus;
}

}  // namespace

// The `pellumar` command-line program.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pellumar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));

  QCommandLineParser parser;
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(helpOption);
  parser.addOption(versionOption);
  if (!parser.parse(QCoreApplication::arguments())) {
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty()) return usageError(parser.errorText());
    const QString dashes = unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
    return usageError(QStringLiteral("unknown option \"%1%2\"").arg(dashes, unknown.first()));
  }

  if (parser.isSet(helpOption)) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (parser.isSet(versionOption)) {
    std::printf("pellumar %s (whisper.cpp %s)\n", PELLUMAR_VERSION, whisper_version());
    return 0;
  }
  // No subcommand exists yet: whatever is named is one this build does not know.
  const QStringList subcommand = parser.positionalArguments();
  if (!subcommand.isEmpty()) return usageError(QStringLiteral("unknown command \"%1\"").arg(subcommand.first()));
  std::fputs(usage, stdout);
  return 0;
}
