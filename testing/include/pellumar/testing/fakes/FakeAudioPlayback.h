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
    // The start's answer not yet given, when the service was told to keep it back.
    std::function<void(bool)> answer;
  };

  // Bytes that are no WAV file; a player over them cannot be made.
  QByteArray unreadable = QByteArrayLiteral("not a recording");
  // The sound service refuses to start the next players.
  bool refusesToStart = false;
  // The next players keep their start's answer back until a test gives it with `answer`, as a
  // service that is slow to answer would.
  bool keepsTheAnswerBack = false;
  std::vector<std::shared_ptr<Playing>> players;

  Expected<std::unique_ptr<AudioPlayer>, QString> makePlayer(QByteArray wav) override {
    if (wav == unreadable) return unexpected(QStringLiteral("This recording could not be read as sound."));
    auto playing = std::make_shared<Playing>();
    playing->wav = std::move(wav);
    players.push_back(playing);
    return std::unique_ptr<AudioPlayer>(std::make_unique<Player>(playing, refusesToStart, keepsTheAnswerBack));
  }

  // Gives the `index`th playback's start its answer, as the service would from its own thread;
  // false when none is kept back. A refused playback is not playing.
  bool answer(std::size_t index, bool started) {
    if (index >= players.size() || !players[index]->answer) return false;
    auto answer = std::move(players[index]->answer);
    players[index]->answer = nullptr;
    if (!started) {
      players[index]->started = false;
      players[index]->finished = nullptr;
    }
    answer(started);
    return true;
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
    Player(std::shared_ptr<Playing> playing, bool refuses, bool keepsTheAnswerBack)
        : playing_(std::move(playing)), refuses_(refuses), keepsTheAnswerBack_(keepsTheAnswerBack) {}
    ~Player() override { playing_->destroyed = true; }
    // Answers at once, inside the call, as a service that needs no time to decide, unless told
    // to keep the answer back.
    void play(std::function<void(bool)> started, std::function<void()> finished) override {
      if (refuses_) return started(false);
      playing_->started = true;
      playing_->finished = std::move(finished);
      if (keepsTheAnswerBack_) {
        playing_->answer = std::move(started);
        return;
      }
      started(true);
    }

   private:
    std::shared_ptr<Playing> playing_;
    bool refuses_;
    bool keepsTheAnswerBack_;
  };
};

}  // namespace pellumar::platform
