#pragma once

#include <QProcess>
#include <QtGlobal>

namespace pellumar::endtoend {

// Records what reaches the session's null sink (its monitor, 16 kHz mono 16-bit) from start until
// stop, to tell whether a cue was played.
class SinkRecorder {
 public:
  SinkRecorder();
  ~SinkRecorder();
  bool isRecording() const { return process_.state() == QProcess::Running; }
  // Stops and answers the largest magnitude recorded (0 for silence, up to 32767).
  int stopAndPeak();

 private:
  QProcess process_;
};

}  // namespace pellumar::endtoend
