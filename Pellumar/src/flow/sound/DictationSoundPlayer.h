#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/core/dictation/DictationSoundCue.h"
#include "pellumar/core/dictation/DictationSoundSet.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/audio/SoundPlayer.h"

namespace pellumar::app {

// Plays the cue of each dictation phase change from the chosen set at the chosen volume. A set's
// sounds are loaded once, the first time the set is needed (at launch for the stored set), and
// kept; playing only starts an already prepared sound, so the main thread never waits for audio.
// Everything here runs on the main thread; the application delegate owns the one player.
class DictationSoundPlayer {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `soundsDirectories` are searched in order for <set>/<cue>.wav.
  DictationSoundPlayer(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<platform::SoundPlayer> player,
                       QStringList soundsDirectories, Clock clock = &std::chrono::steady_clock::now);
  ~DictationSoundPlayer();

  DictationSoundPlayer(const DictationSoundPlayer&) = delete;
  DictationSoundPlayer& operator=(const DictationSoundPlayer&) = delete;

  // The folder "Sounds" of the shipped resources; empty when they can't be located.
  static QStringList shippedSoundsDirectories();
  // The player of the running desktop: the shipped sounds on the session's sound server, or, with
  // no server, a player that stays silent (the rest of the application works on).
  static std::unique_ptr<DictationSoundPlayer> forThisDesktop(std::shared_ptr<SettingsStore> defaults);

  // Called after every assignment of the phase, also of an equal value.
  void phaseChanged(const DictationPhase& from, const DictationPhase& to);
  // Plays a cue with the stored settings: nothing while sounds are off, and no done cue within two
  // seconds of a stop cue.
  void play(DictationSoundCue cue);
  // Plays start, stop and done of the set, 0.55 seconds apart, replacing a preview under way.
  void preview(DictationSoundSet set);
  // Loads the stored set so that the first cue plays without delay.
  void preloadCurrentSet();
  // The sound service the cues go to.
  const platform::SoundPlayer& output() const { return *player_; }

 private:
  using Players = std::map<DictationSoundCue, std::shared_ptr<platform::PreparedSound>>;

  void play(DictationSoundCue cue, DictationSoundSet set, double volume);
  const Players& players(DictationSoundSet set);

  std::shared_ptr<SettingsStore> defaults_;
  std::shared_ptr<platform::SoundPlayer> player_;
  QStringList soundsDirectories_;
  Clock clock_;
  std::map<DictationSoundSet, Players> players_;
  std::optional<std::chrono::steady_clock::time_point> lastStop_;
  // Owns the preview's timers, so that none fires once the player is gone.
  std::unique_ptr<QObject> previewOwner_;
  std::vector<QTimer*> previewWork_;
};

}  // namespace pellumar::app
