#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#include <whisper.h>

// The `pellumar` command-line program.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pellumar"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Pellumar: local dictation and transcription."));
  parser.addHelpOption();
  const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                         QStringLiteral("Prints the version and the speech library it was built with."));
  parser.addOption(versionOption);
  parser.process(app);

  if (parser.isSet(versionOption)) {
    std::printf("pellumar %s (whisper.cpp %s)\n", PELLUMAR_VERSION, whisper_version());
    return 0;
  }
  // No subcommand exists yet: whatever is named is one this build does not know.
  const QStringList subcommand = parser.positionalArguments();
  if (!subcommand.isEmpty()) {
    std::fprintf(stderr, "pellumar: unknown command \"%s\". See 'pellumar --help'.\n",
                 qUtf8Printable(subcommand.first()));
    return 2;
  }
  parser.showHelp(0);
}
