#pragma once

#include <QObject>
#include <vector>

namespace pellumar::app {

// The microphone level and spectrum bands of the current recording, for the voice drawing, and
// the session's peak level, which the completion flow reads to decide whether speech was heard.
// Main thread only.
class AudioLevelModel final : public QObject {
  Q_OBJECT

 public:
  static constexpr int bandCount = 17;

  explicit AudioLevelModel(QObject* parent = nullptr);

  double level() const { return level_; }
  const std::vector<double>& bands() const { return bands_; }
  double sessionPeak() const { return sessionPeak_; }

  // Each band clamped to 0...1; the length is kept as given.
  void updateBands(const std::vector<double>& bands);
  // One report of the recorder: the level clamped to 0...1, the peak raised to it, the bands
  // updated. A level that is not a number is silence: counting it as full level would let a
  // silent recording pass the speech-heard test through its peak.
  void report(double level, const std::vector<double>& bands);
  // Level 0, 17 zero bands, peak 0: at a start, a cancellation or a lost microphone.
  void reset();

 signals:
  void levelChanged();
  void bandsChanged();

 private:
  double level_ = 0;
  std::vector<double> bands_ = std::vector<double>(bandCount, 0.0);
  double sessionPeak_ = 0;
};

}  // namespace pellumar::app
