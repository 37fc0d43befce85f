/*
 * Takes the recorder's reports, forces them into range and signals the level before the bands. The
 * peak only rises from report to report until reset() clears it.
 */
#include "flow/state/AudioLevelModel.h"

#include <algorithm>
#include <cmath>

namespace pellumar::app {

namespace {

double unitClamped(double value) {
  // std::clamp needs values that can be ordered, so NaN is taken out first; 1.7 then becomes 1 and
  // -0.2 becomes 0.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

}  // namespace

AudioLevelModel::AudioLevelModel(QObject* parent) : QObject(parent) {}

void AudioLevelModel::updateBands(const std::vector<double>& bands) {
  std::vector<double> clamped(bands.size());
  std::transform(bands.begin(), bands.end(), clamped.begin(), unitClamped);
  bands_ = std::move(clamped);
  emit bandsChanged();
}

void AudioLevelModel::report(double level, const std::vector<double>& bands) {
  level_ = unitClamped(level);
  emit levelChanged();
  sessionPeak_ = std::max(sessionPeak_, level_);
  // Comes after the peak is raised, so a slot that bandsChanged calls directly reads the level,
  // peak and bands of the same report.
  updateBands(bands);
}

void AudioLevelModel::reset() {
  level_ = 0;
  emit levelChanged();
  bands_.assign(bandCount, 0.0);
  emit bandsChanged();
  sessionPeak_ = 0;
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_AudioLevelModel.cpp"
