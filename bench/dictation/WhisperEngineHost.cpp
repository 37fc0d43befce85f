// The process the Whisper engine benchmark times against whisper-cli: the engine and what it needs
// (the runtime, the platform's media reader and language recogniser, Qt Core), and nothing the
// benchmark itself uses (Google Benchmark, the test fixtures, Qt Network), so that its start, its
// libraries and their resident pages are the engine's, as whisper-cli's are its own.
//   --start-child                                   starts and ends (its memory once started)
//   --engine-child <model> <digest> <recording>     one decode, cold
//   --engine-warm-child <model> <digest> <recording> one decode on a prepared engine
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <cstdio>

#include "dictation/WhisperEngineHostModel.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"

namespace {

// One decode through our engine, as the child process `--engine-child <model> <digest> <recording>`;
// with `prepared`, on an engine that has loaded and warmed up its model first, as the
// application's is when a dictation ends, writing the decode's own time to standard error as
// "decode ms = N".
int engineChild(const QString& model, const QString& sha256, const QString& recording, bool prepared) {
  pellumar::WhisperTranscriber::Dependencies dependencies;
  dependencies.catalogue = pellumar::bench::catalogueLookup(model, sha256);
  dependencies.verifications = pellumar::bench::verificationsBesideModel(model);
  pellumar::WhisperSpeechEngine engine(pellumar::PellumarConfiguration{model, pellumar::LanguageProfile::english()},
                                       std::move(dependencies));
  if (prepared) engine.prepare({}).waitForFinished();
  QElapsedTimer decode;
  decode.start();
  auto future =
      engine.transcribe(QUrl::fromLocalFile(recording), pellumar::LanguageProfile::english(), std::nullopt, {});
  future.waitForFinished();
  if (prepared) std::fprintf(stderr, "decode ms = %.3f\n", static_cast<double>(decode.nsecsElapsed()) / 1e6);
  const auto outcome = future.result();
  // A random model may write nothing that counts as speech; the decode still ran in full.
  const auto* decodeError = outcome ? nullptr : outcome.error().whisperError();
  if (!outcome && !(decodeError && *decodeError == pellumar::WhisperTranscriptionError::noSpeech)) {
    std::fprintf(stderr, "%s\n", outcome.error().localizedDescription().toUtf8().constData());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The benchmark gives both sides their thread count through the environment.
  QCoreApplication app(argc, argv);
  if (argc == 2 && QByteArray(argv[1]) == "--start-child") return 0;
  if (argc == 5 && (QByteArray(argv[1]) == "--engine-child" || QByteArray(argv[1]) == "--engine-warm-child")) {
    return engineChild(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]), QString::fromLocal8Bit(argv[4]),
                       QByteArray(argv[1]) == "--engine-warm-child");
  }
  std::fprintf(stderr, "usage: %s --start-child | --engine-child|--engine-warm-child MODEL SHA256 RECORDING\n", argv[0]);
  return 2;
}
