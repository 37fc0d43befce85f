// Stop -> text in the target for a 5 s dictation in the running application binary (insertion
// included), against the bare decode of the same audio through the Whisper engine, in one run:
// the ratio (goal: at most 1.3) and the fixed overhead in milliseconds. Both sides decode the
// very recording the application captured in that round (what PulseAudio delivered between the
// two key presses, kept by a link to the file the application writes), so they do the same work.
// A first round warms both up and is not counted: it overlaps the application's own launch
// warm-up. It runs itself inside a private desktop session with a generated model of the real
// tiny model's widths whose decoder writes the spoken sentence and ends (or the model
// PELLUMAR_MODEL_PATH names): a random decoder seldom ends, so both sides would time its token
// limit and fallbacks instead of a decode. Where the application does not deliver text yet, it
// says "not wired" and where it stopped, and ends successfully.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>
#include <unistd.h>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "support/ApplicationRecords.h"
#include "support/Brief.h"
#include "support/DesktopSession.h"
#include "support/RunningApplication.h"
#include "support/SessionModel.h"
#include "support/TargetApplication.h"

namespace {

using namespace pellumar::endtoend;

constexpr double goalRatio = 1.3;
// Counted rounds, after one warm-up round; each runs the application's dictation and then the
// bare decode of what it captured, so the two sides alternate.
// A brief run counts one, without a warm-up, of a shorter recording: the recording is played in
// real time, which was most of its time.
const int rounds = pellumar::bench::unlessBrief(7, 1);
const int warmUpRounds = pellumar::bench::unlessBrief(1, 0);
const int recordingSeconds = pellumar::bench::unlessBrief(5, 2);

QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()) : QStringLiteral("unknown\n");
}

int notWired(const char* where, const QString& detail = {}) {
  std::printf("EndToEndDictationBench: not wired: %s%s%s\n", where, detail.isEmpty() ? "" : ": ",
              qUtf8Printable(detail));
  return 0;
}

// The benchmark reruns itself inside a desktop session of its own.
int runInsideASession(char** argv) {
  qputenv("PELLUMAR_MODEL_WRITER", PELLUMAR_SESSION_MODEL_WRITER);
  // The real tiny widths, for a realistic decode cost (narrow ones in a brief run), and a decoder
  // that ends after the sentence, unless the caller chose otherwise.
  if (qEnvironmentVariableIsEmpty("PELLUMAR_SESSION_MODEL_SHAPE")) {
    qputenv("PELLUMAR_SESSION_MODEL_SHAPE", pellumar::bench::brief() ? "sentence" : "tiny-sentence");
  }
  qputenv("PELLUMAR_BENCH_IN_SESSION", "1");
  const char* script = PELLUMAR_WITH_DESKTOP_SESSION;
  ::execl(script, script, argv[0], static_cast<char*>(nullptr));
  std::perror("cannot start the desktop session");
  return 1;
}

// Exactly `recordingSeconds` of the sentence (padded with silence), 16 kHz mono.
std::optional<QString> sentenceRecording() {
  const auto spoken = DesktopSession::spokenSentence(sessionModelSentence, QStringLiteral("bench-sentence"));
  if (!spoken) return std::nullopt;
  const QString seconds = QString::number(recordingSeconds);
  const QString cut = QFileInfo(*spoken).dir().filePath(QStringLiteral("bench-%1s.wav").arg(seconds));
  if (!DesktopSession::run(QStringLiteral("sox"), {*spoken, cut, QStringLiteral("pad"), QStringLiteral("0"), seconds,
                                                   QStringLiteral("trim"), QStringLiteral("0"), seconds}).ok) {
    return std::nullopt;
  }
  return cut;
}

struct BareDecode {
  qint64 ms = -1;
  QString text;  // empty when the model heard no speech
};

// The bare side: the engine the application runs, on the same model with the same options, kept
// warm between decodes as the application keeps its own.
class BareEngine {
 public:
  BareEngine()
      : catalogue_(pellumar::LaunchModelCatalogue::forLaunch(
            {{pellumar::LaunchModelCatalogue::testCatalogueVariable, DesktopSession::testCatalogue()}})),
        engine_(pellumar::PellumarConfiguration{RunningApplication::modelPath(), pellumar::LanguageProfile::english()},
                dependencies(catalogue_)) {
    auto warm = engine_.prepare({});
    warm.waitForFinished();
  }

  // One decode of the recording; nullopt (and why, printed) when it failed.
  std::optional<BareDecode> decode(const QString& recording) {
    QElapsedTimer timer;
    timer.start();
    auto decode =
        engine_.transcribe(QUrl::fromLocalFile(recording), pellumar::LanguageProfile::english(), std::nullopt, {});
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

 private:
  static pellumar::WhisperTranscriber::Dependencies dependencies(const pellumar::LaunchModelCatalogue::Catalogue& catalogue) {
    pellumar::WhisperTranscriber::Dependencies result;
    result.catalogue = [catalogue](const QString& filename) { return catalogue.modelWithFilename(filename); };
    return result;
  }

  pellumar::LaunchModelCatalogue::Catalogue catalogue_;
  pellumar::WhisperSpeechEngine engine_;
};

qint64 median(std::vector<qint64> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  const auto recording = sentenceRecording();
  if (!recording) return notWired("no recording", QStringLiteral("espeak-ng or sox failed"));
  // Wall time on a shared machine swings with its load (and the engine's decode deadline with it):
  // the rounds alternate the two sides, so that both meet the same load, and the result is the
  // median of each. PELLUMAR_DECODE_THREADS, when set, reaches both engines alike.
  std::printf("load average: %s", qPrintable(loadAverage()));
  const pellumar::platform::LinuxHardwareInformation machine;
  std::printf("decode threads: %d%s\n", pellumar::ProcessorTopology::decodeThreadCount(machine),
              qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS") ? " (PELLUMAR_DECODE_THREADS)" : " (the engine's default)");
  BareEngine bare;

  TargetApplication target;
  if (!target.waitUntilFocused(10'000)) return notWired("the target window never got the focus");
  RunningApplication app;
  if (!app.waitForLine(QRegularExpression(QStringLiteral("Pellumar \\S+ started")), 20'000).hasMatch()) {
    return notWired("the application did not start", app.log());
  }

  const QString captured = QFileInfo(*recording).dir().filePath(QStringLiteral("bench-captured.wav"));
  std::vector<qint64> decodes;
  std::vector<qint64> dictations;
  // A round that did not finish on both sides says why and is made up for, a few times at most.
  for (int round = 0; static_cast<int>(decodes.size()) < rounds && round <= rounds + warmUpRounds + 3; ++round) {
    const bool warmUp = round < warmUpRounds;
    const QString before = target.text();
    if (!DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok) return notWired("xdotool failed");
    if (!waitFor([] { return ApplicationRecords::isDictationMarked(); }, 5'000)) {
      return notWired("the shortcut did not start a dictation (no marker)", app.log());
    }
    if (const auto problem = ApplicationRecords::keepRecordingInProgress(captured, 5'000)) {
      return notWired("the application's recording could not be kept", *problem);
    }
    if (!DesktopSession::playIntoMicrophone(*recording).ok) return notWired("paplay failed");
    const qint64 stoppedAt = QDateTime::currentMSecsSinceEpoch();
    if (!DesktopSession::pressKeys(QStringLiteral("ctrl+alt+space")).ok) return notWired("xdotool failed");
    // Generous bounds: on a loaded machine the warm-up round also waits for the model's first load.
    const QString arrived = target.waitForChangedText(before, 120'000);
    // The next dictation starts from an idle application, and the bare decode runs on a quiet one.
    const bool ended = waitFor([] { return !ApplicationRecords::isDictationMarked(); }, 60'000);
    if (!ended) return notWired("the dictation never ended (the marker stays)", app.log());
    const char* label = warmUp ? "warm-up" : "round";
    if (arrived == before) {
      std::printf("%s %d: no text arrived in the target after the stop; the application logged:\n%s\n", label, round,
                  qUtf8Printable(app.log().right(2000)));
      continue;
    }
    const qint64 dictationMs = target.lastChangeAt() - stoppedAt;
    const auto decoded = bare.decode(captured);
    if (!decoded) continue;
    const QString seconds = DesktopSession::run(QStringLiteral("soxi"), {QStringLiteral("-D"), captured}).output.trimmed();
    std::printf("%s %d: stop -> text in the target: %lld ms (\"%s\"); bare decode of the captured %s s: %lld ms "
                "(\"%s\"), ratio %.2f\n",
                label, round, static_cast<long long>(dictationMs), qUtf8Printable(arrived.mid(before.size()).trimmed()),
                qUtf8Printable(seconds),
                static_cast<long long>(decoded->ms), decoded->text.isEmpty() ? "no speech" : qUtf8Printable(decoded->text),
                static_cast<double>(dictationMs) / static_cast<double>(std::max<qint64>(decoded->ms, 1)));
    if (warmUp) continue;
    decodes.push_back(decoded->ms);
    dictations.push_back(dictationMs);
  }
  if (decodes.empty()) {
    std::printf("EndToEndDictationBench: cannot measure: no round finished on both sides\n");
    return 1;
  }

  const qint64 decodeMs = median(decodes);
  const qint64 endToEndMs = median(dictations);
  const double ratio = static_cast<double>(endToEndMs) / static_cast<double>(std::max<qint64>(decodeMs, 1));
  std::printf("bare decode of the captured audio (median of %zu): %lld ms\n", decodes.size(), static_cast<long long>(decodeMs));
  std::printf("stop -> text in the target (median of %zu): %lld ms\n", decodes.size(), static_cast<long long>(endToEndMs));
  std::printf("stop -> text against its floor, the bare decode: %.2fx; goal: at most %.1fx: %s\n", ratio, goalRatio,
              ratio <= goalRatio ? "met" : "missed");
  std::printf("fixed overhead: %lld ms\n", static_cast<long long>(endToEndMs - decodeMs));
  return 0;
}
