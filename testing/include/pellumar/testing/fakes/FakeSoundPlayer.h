#pragma once

#include <QSet>
#include <QString>
#include <mutex>
#include <vector>

#include "pellumar/platform/audio/SoundPlayer.h"

namespace pellumar::platform {

// A sound player that plays nothing and remembers what it was asked. A file prepares when it
// exists and has not been marked undecodable.
class FakeSoundPlayer final : public SoundPlayer {
 public:
  struct Played {
    QString file;  // for a system sound, its name
    float volume;
    bool systemSound;
    friend bool operator==(const Played&, const Played&) = default;
  };

  Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> prepare(const QString& wavFile) override;
  void play(const std::shared_ptr<PreparedSound>& sound, float volume) override;
  void playSystemSound(const QString& name, float volume) override;

  void markUndecodable(const QString& wavFile);
  std::vector<Played> played() const;
  std::vector<QString> prepared() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  QSet<QString> undecodable_;
  std::vector<Played> played_;
  std::vector<QString> prepared_;
};

}  // namespace pellumar::platform
