// Stop -> text in the target for a 5 s dictation in the running application binary (insertion
// included), against the bare decode of the same audio through the Whisper engine, in one run:
// the ratio (goal: at most 1.3) and the fixed overhead in milliseconds. It runs itself inside a
// private desktop session with a generated model of the real tiny model's widths whose decoder
// writes the spoken sentence and ends (or the model PELLUMAR_MODEL_PATH names): a random decoder
// seldom ends, so both sides would time its token limit and fallbacks, each on different audio,
// instead of a decode. Where the application does not deliver text yet, it says "not wired" and
// where it stopped, and ends successfully.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "support/ApplicationRecords.h"
#include "support/DesktopSession.h"
#include "support/RunningApplication.h"
#include "support/SessionModel.h"
#include "support/TargetApplication.h"

namespace {

using namespace pellumar::endtoend;

constexpr double goalRatio = 1.3;

int notWired(const char* where, const QString& detail = {}) {
  std::printf("EndToEndDictationBench: not wired: %s%s%s\n", where, detail.isEmpty() ? "" : ": ",
              qUtf8Printable(detail));
  return 0;
}

// The benchmark reruns itself inside a desktop session of its own.
int runInsideASession(char** argv) {
  qputenv("PELLUMAR_MODEL_WRITER", PELLUMAR_SESSION_MODEL_WRITER);
  // The real tiny widths, for a realistic decode cost, and a decoder that ends after the
  // sentence, unless the caller chose otherwise.
  if (qEnvironmentVariableIsEmpty("PELLUMAR_SESSION_MODEL_SHAPE")) {
    qputenv("PELLUMAR_SESSION_MODEL_SHAPE", "tiny-sentence");
  }
  qputenv("PELLUMAR_BENCH_IN_SESSION", "1");
  const char* script = PELLUMAR_WITH_DESKTOP_SESSION;
  ::execl(script, script, argv[0], static_cast<char*>(nullptr));
  std::perror("cannot start the desktop session");
  return 1;
}

// Exactly five seconds of the sentence (padded with silence), 16 kHz mono.
std::optional<QString> fiveSecondRecording() {
  const auto spoken = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("bench-sentence"));
  if (!spoken) return std::nullopt;
  const QString five = QFileInfo(*spoken).dir().filePath(QStringLiteral("bench-5s.wav"));
  if (!DesktopSession::run(QStringLiteral("sox"), {*spoken, five, QStringLiteral("pad"), QStringLiteral("0"),
                                                   QStringLiteral("5"), QStringLiteral("trim"), QStringLiteral("0"),
                                                   QStringLiteral("5")}).ok) {
    return std::nullopt;
  }
  return five;
}

struct BareDecode {
  qint64 ms = -1;
  QString text;  // empty when the model heard no speech
};

// One decode of the recording through the engine, warmed up first as the application warms its
// engine at launch, with the options the application's engine uses; nullopt when it failed.
std::optional<BareDecode> bareDecode(const QString& recording) {
  QMap<QString, QString> environment;
  environment.insert(pellumar::LaunchModelCatalogue::testCatalogueVariable, DesktopSession::testCatalogue());
  const auto catalogue = pellumar::LaunchModelCatalogue::forLaunch(environment);
  pellumar::WhisperTranscriber::Dependencies dependencies;
  dependencies.catalogue = [catalogue](const QString& filename) { return catalogue.modelWithFilename(filename); };
  pellumar::WhisperSpeechEngine engine(
      pellumar::PellumarConfiguration{RunningApplication::modelPath(), pellumar::LanguageProfile::english()},
      dependencies);
  auto warm = engine.prepare({});
  warm.waitForFinished();
  QElapsedTimer timer;
  timer.start();
  auto decode = engine.transcribe(QUrl::fromLocalFile(recording), pellumar::LanguageProfile::english(), std::nullopt, {});
  decode.waitForFinished();
  const qint64 elapsed = timer.elapsed();
  const auto outcome = decode.result();
  const auto* error = outcome ? nullptr : outcome.error().whisperError();
  // A random generated model may hear no speech; the decode still ran in full.
  if (!outcome && !(error && *error == pellumar::WhisperTranscriptionError::noSpeech)) {
    std::printf("EndToEndDictationBench: cannot measure: the bare decode failed after %lld ms: %s%s\n",
                static_cast<long long>(elapsed), qUtf8Printable(outcome.error().localizedDescription()),
                RunningApplication::usesRealModel() || qEnvironmentVariable("PELLUMAR_SESSION_MODEL_SHAPE") != "tiny"
                    ? ""
                    : " (a random decoder seldom ends and runs into the decode deadline; leave "
                      "PELLUMAR_SESSION_MODEL_SHAPE unset for the tiny-sentence model)");
    return std::nullopt;
  }
  return BareDecode{elapsed, outcome ? outcome->finalTranscript : QString()};
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return condition();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (DesktopSession::unavailableReason()) {
    if (qEnvironmentVariableIsEmpty("PELLUMAR_BENCH_IN_SESSION")) return runInsideASession(argv);
    return notWired("no desktop session", *DesktopSession::unavailableReason());
  }
  const auto recording = fiveSecondRecording();
  if (!recording) return notWired("no recording", QStringLiteral("espeak-ng or sox failed"));
  const auto bare = bareDecode(*recording);
  if (!bare) return 0;
  const qint64 decodeMs = bare->ms;
  std::printf("bare decode of 5 s: %lld ms (\"%s\")\n", static_cast<long long>(decodeMs),
              bare->text.isEmpty() ? "no speech" : qUtf8Printable(bare->text));

  TargetApplication target;
  if (!target.waitUntilFocused(10'000)) return notWired("the target window never got the focus");
  RunningApplication app;
  if (!app.waitForLine(QRegularExpression(QStringLiteral("Pellumar \\S+ started")), 20'000).hasMatch()) {
    return notWired("the application did not start", app.log());
  }
  // Let the engine warm up as a user's first dictation after launch would find it.
  QThread::sleep(2);
  if (!DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok) return notWired("xdotool failed");
  if (!waitFor([] { return ApplicationRecords::isDictationMarked(); }, 5'000)) {
    return notWired("the shortcut did not start a dictation (no marker)");
  }
  if (!DesktopSession::playIntoMicrophone(*recording).ok) return notWired("paplay failed");
  const qint64 stoppedAt = QDateTime::currentMSecsSinceEpoch();
  if (!DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok) return notWired("xdotool failed");
  const QString arrived = target.waitForText(30'000);
  if (arrived.isEmpty()) return notWired("no text arrived in the target after the stop");
  const qint64 endToEndMs = target.lastChangeAt() - stoppedAt;
  const double ratio = static_cast<double>(endToEndMs) / static_cast<double>(std::max<qint64>(decodeMs, 1));
  std::printf("stop -> text in the target: %lld ms (\"%s\")\n", static_cast<long long>(endToEndMs),
              qUtf8Printable(arrived));
  std::printf("ratio: %.2f (goal <= %.1f) %s\n", ratio, goalRatio, ratio <= goalRatio ? "met" : "MISSED");
  std::printf("fixed overhead: %lld ms\n", static_cast<long long>(endToEndMs - decodeMs));
  return 0;
}
