#pragma once

#include <QString>
#include <QStringList>

namespace pellumar::testing {

// Audio and model files made once per test run in a private temporary folder: espeak-ng speech
// converted with sox, and a generated Whisper model.
class SpeechFixtures {
 public:
  static const SpeechFixtures& shared();

  QString folder;
  QString sentence;       // the words spoken in the recordings
  QString speechWav16k;   // 16 kHz mono WAV of the sentence
  QString speechMp3;      // 16 kHz mono MP3 of the same sentence
  QString speechWav22k;   // espeak-ng's own 22.05 kHz output
  QString stereoWav44k;   // the sentence as 44.1 kHz stereo
  QString speechVideo;    // an MP4 video whose sound track is the sentence
  QString silentVideo;    // an MP4 video without any sound track
  QString modelPath;      // a generated tiny Whisper model
  bool ready = false;
  QString problem;        // why a fixture is missing

  // Runs a program to completion; false when it fails.
  static bool run(const QString& program, const QStringList& arguments, QString* error = nullptr);
};

}  // namespace pellumar::testing
