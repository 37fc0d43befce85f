/*
 * Makes the speech recordings, videos and generated model on the first call to `shared()` and
 * hands later callers the same object. The steps form a chain in which the 16 kHz WAV comes from
 * the 22.05 kHz one and the MP3 from the 16 kHz one, so the order matters and the first failure
 * skips the rest. Nothing is thrown: the paths are filled in regardless, and a caller has to look
 * at `ready` and `problem` before using them.
 */
#include "SpeechFixtures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "TinyWhisperModel.h"

namespace pellumar::testing {

bool SpeechFixtures::run(const QString& program, const QStringList& arguments, QString* error) {
  QProcess process;
  process.start(program, arguments);
  // A program that cannot be started also makes `waitForFinished` answer false, so a tool that is
  // not installed ends here like a crash or a timeout.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (error) *error = program + ": " + QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
    return false;
  }
  return true;
}

const SpeechFixtures& SpeechFixtures::shared() {
  static const SpeechFixtures fixtures = [] {
    SpeechFixtures f;
    // Tests share the machine with each other: two decoder threads each keep them fast and fair.
    if (!qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) qputenv("PELLUMAR_DECODE_THREADS", "2");
    // Static because the folder is deleted with this object: as a local it would vanish when the
    // lambda returns.
    static QTemporaryDir directory;
    f.folder = directory.path();
    f.sentence = QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank today.");
    f.speechWav22k = f.folder + "/speech-22k.wav";
    f.speechWav16k = f.folder + "/speech-16k.wav";
    f.speechMp3 = f.folder + "/speech.mp3";
    f.stereoWav44k = f.folder + "/speech-44k-stereo.wav";
    f.speechVideo = f.folder + "/speech.mp4";
    f.silentVideo = f.folder + "/silent.mp4";
    f.modelPath = f.folder + "/ggml-generated-tiny.bin";
    QString error;
    f.ready = run("espeak-ng", {"-w", f.speechWav22k, f.sentence}, &error) &&
              run("sox", {f.speechWav22k, "-r", "16000", "-c", "1", f.speechWav16k}, &error) &&
              run("sox", {f.speechWav16k, "-r", "16000", "-c", "1", "-C", "64", f.speechMp3}, &error) &&
              run("sox", {f.speechWav22k, "-r", "44100", "-c", "2", f.stereoWav44k}, &error) &&
              run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=6:size=160x120:rate=10", "-i",
                             f.speechWav22k, "-shortest", "-c:v", "mpeg4", "-c:a", "aac", f.speechVideo},
                  &error) &&
              run("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=160x120:rate=10", "-an",
                             "-c:v", "mpeg4", f.silentVideo},
                  &error);
    // Tried after the tools succeeded, so this message cannot replace one of theirs.
    if (f.ready && !writeTinyWhisperModel(f.modelPath)) {
      f.ready = false;
      error = "could not write the generated model";
    }
    f.problem = error;
    return f;
  }();
  return fixtures;
}

}  // namespace pellumar::testing
