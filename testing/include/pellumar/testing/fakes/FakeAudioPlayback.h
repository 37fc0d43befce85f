#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/platform/audio/AudioPlayback.h"

namespace pellumar::platform {

// Playback that plays nothing: each player it makes is listed, with whether it is playing, and
// a test ends a playback (as the sound service would, from its own thread) with `finish`.
class FakeAudioPlayback final : public AudioPlayback {
 public:
  struct Playing {
    QByteArray wav;
    bool started = false;
    bool destroyed = false;
    std::function<void()> finished;
  };

  // Bytes that are no WAV file; a player over them cannot be made.
  QByteArray unreadable = QByteArrayLiteral("not a recording");
  // The sound service refuses to start the next players.
  bool refusesToStart = false;
  std::vector<std::shared_ptr<Playing>> players;

  Expected<std::unique_ptr<AudioPlayer>, QString> makePlayer(QByteArray wav) override {
    if (wav == unreadable) return unexpected(QStringLiteral("This recording could not be read as sound."));
    auto playing = std::make_shared<Playing>();
    playing->wav = std::move(wav);
    players.push_back(playing);
    return std::unique_ptr<AudioPlayer>(std::make_unique<Player>(playing, refusesToStart));
  }

  // Ends the `index`th playback as the service would; false when it is not playing.
  bool finish(std::size_t index) {
    if (index >= players.size() || !players[index]->finished) return false;
    auto finished = std::move(players[index]->finished);
    players[index]->finished = nullptr;
    finished();
    return true;
  }
  // How many players are playing and not yet destroyed.
  int playingCount() const {
    int count = 0;
    for (const auto& player : players) count += player->started && !player->destroyed ? 1 : 0;
    return count;
  }

 private:
  class Player final : public AudioPlayer {
   public:
    Player(std::shared_ptr<Playing> playing, bool refuses) : playing_(std::move(playing)), refuses_(refuses) {}
    ~Player() override { playing_->destroyed = true; }
    bool play(std::function<void()> finished) override {
      if (refuses_) return false;
      playing_->started = true;
      playing_->finished = std::move(finished);
      return true;
    }

   private:
    std::shared_ptr<Playing> playing_;
    bool refuses_;
  };
};

}  // namespace pellumar::platform
