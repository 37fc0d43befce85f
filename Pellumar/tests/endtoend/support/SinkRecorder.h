#pragma once

#include <QProcess>
#include <QtGlobal>

namespace pellumar::endtoend {

// Records what reaches the session's null sink (its monitor, 16 kHz mono 16-bit) from start until
// stop, to tell whether a cue was played.
class SinkRecorder {
 public:
  // Returns once the recording stream is connected to the monitor (or the recorder gave up):
  // what plays after that is heard. A cue played while the recorder is still connecting on a
  // busy machine would be missed however long the test then listened.
  SinkRecorder();
  ~SinkRecorder();
  bool isRecording() const { return connected_ && process_.state() == QProcess::Running; }
  // Keeps recording until something louder than `peak` was heard or `timeoutMs` passed, then
  // stops and answers the largest magnitude recorded (0 for silence, up to 32767). The null
  // sink's monitor delivers nothing while nothing plays, so there is no time base to wait on; and
  // on a loaded machine the sound server may start a cue a good while after it was asked.
  int stopOnceLouderThan(int peak, int timeoutMs);
  // Whether a cue was heard: stops once something louder than a cue's quietest start came
  // through, or after a wait no loaded machine needs. The start cue also says the recorder hears:
  // the null sink's monitor delivers what plays into it only once it is awake.
  bool stopOnceACueIsHeard() { return stopOnceLouderThan(cuePeak, cueWaitMs) > cuePeak; }

  static constexpr int cuePeak = 500;
  static constexpr int cueWaitMs = 30'000;

 private:
  void takePeak();

  QProcess process_;
  QByteArray pending_;
  int peak_ = 0;
  bool connected_ = false;
};

}  // namespace pellumar::endtoend
