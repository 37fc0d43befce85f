#include "flow/sound/DictationSoundPlayer.h"

#include <QDir>

#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/core/dictation/DictationSoundTransitions.h"
#include "pellumar/platform/audio/PulseSoundPlayer.h"
#include "pellumar/platform/files/ResourceLocations.h"

namespace pellumar::app {

namespace {

// A done cue this soon after the stop cue would only clutter a quick dictation.
constexpr auto doneQuietAfterStop = std::chrono::seconds(2);

// The alert that stands in for a set's missing error cue.
const QString fallbackErrorSound = QStringLiteral("Basso");

struct PreviewStep {
  int delayMilliseconds;
  DictationSoundCue cue;
};
constexpr PreviewStep previewSteps[] = {
    {0, DictationSoundCue::start},
    {550, DictationSoundCue::stop},
    {1100, DictationSoundCue::done},
};

}  // namespace

DictationSoundPlayer::DictationSoundPlayer(std::shared_ptr<SettingsStore> defaults,
                                           std::shared_ptr<platform::SoundPlayer> player, QStringList soundsDirectories,
                                           Clock clock)
    : defaults_(std::move(defaults)),
      player_(std::move(player)),
      soundsDirectories_(std::move(soundsDirectories)),
      clock_(std::move(clock)),
      previewOwner_(std::make_unique<QObject>()) {}

DictationSoundPlayer::~DictationSoundPlayer() = default;

QStringList DictationSoundPlayer::shippedSoundsDirectories() {
  auto resources = platform::ResourceLocations::resourcesDirectory();
  if (!resources) return {};
  return {QDir(*resources).filePath(QStringLiteral("Sounds"))};
}

std::unique_ptr<DictationSoundPlayer> DictationSoundPlayer::forThisDesktop(std::shared_ptr<SettingsStore> defaults) {
  QString systemSounds;
  if (auto resources = platform::ResourceLocations::resourcesDirectory()) {
    systemSounds = QDir(*resources).filePath(QStringLiteral("SystemSounds"));
  }
  // Kept without a server too: one that starts after the launch, or comes back later, plays the cues.
  return std::make_unique<DictationSoundPlayer>(std::move(defaults), platform::createLastingPulseSoundPlayer(systemSounds),
                                                shippedSoundsDirectories());
}

void DictationSoundPlayer::phaseChanged(const DictationPhase& from, const DictationPhase& to) {
  if (auto cue = DictationSoundTransitions::cue(from, to)) play(*cue);
}

void DictationSoundPlayer::play(DictationSoundCue cue) {
  if (!DictationSoundPreferences::isEnabled(*defaults_)) return;
  const auto now = clock_();
  if (cue == DictationSoundCue::stop) lastStop_ = now;
  if (cue == DictationSoundCue::done && lastStop_ && now - *lastStop_ < doneQuietAfterStop) return;
  play(cue, DictationSoundPreferences::soundSet(*defaults_), DictationSoundPreferences::volume(*defaults_));
}

void DictationSoundPlayer::preview(DictationSoundSet set) {
  for (QTimer* step : previewWork_) delete step;
  previewWork_.clear();
  const double volume = DictationSoundPreferences::volume(*defaults_);
  for (const PreviewStep& step : previewSteps) {
    auto* timer = new QTimer(previewOwner_.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, previewOwner_.get(),
                     [this, cue = step.cue, set, volume] { play(cue, set, volume); });
    timer->start(step.delayMilliseconds);
    previewWork_.push_back(timer);
  }
}

void DictationSoundPlayer::preloadCurrentSet() { players(DictationSoundPreferences::soundSet(*defaults_)); }

void DictationSoundPlayer::play(DictationSoundCue cue, DictationSoundSet set, double volume) {
  if (!(volume > 0)) return;
  const Players& loaded = players(set);
  const auto found = loaded.find(cue);
  if (found != loaded.end()) {
    player_->play(found->second, static_cast<float>(volume));
    return;
  }
  if (cue == DictationSoundCue::error) player_->playSystemSound(fallbackErrorSound, static_cast<float>(volume));
}

const DictationSoundPlayer::Players& DictationSoundPlayer::players(DictationSoundSet set) {
  const auto existing = players_.find(set);
  if (existing != players_.end()) return existing->second;
  Players loaded;
  for (DictationSoundCue cue : DictationSoundCues::allCases) {
    const QString relative = toString(set) + u'/' + toString(cue) + QStringLiteral(".wav");
    for (const QString& folder : soundsDirectories_) {
      auto prepared = player_->prepare(QDir(folder).filePath(relative));
      if (prepared) {
        loaded.emplace(cue, *prepared);
        break;
      }
    }
  }
  // Kept even when partial: a set is never loaded twice.
  return players_.emplace(set, std::move(loaded)).first->second;
}

}  // namespace pellumar::app
