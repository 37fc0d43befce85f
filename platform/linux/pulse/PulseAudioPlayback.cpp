#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "posix/WavFile.h"
#include "pulse/PulseSampleFormat.h"

PELLUMAR_LOG_CATEGORY(playbackLog, "AudioPlayback")

namespace pellumar::platform {

namespace {

// One recording on a connection of its own: the stream asks for samples as it needs them and is
// drained once they are all written, which is when the recording has been heard to its end.
class PulseAudioPlayer final : public AudioPlayer {
 public:
  PulseAudioPlayer(pa_sample_spec spec, QByteArray samples) : spec_(spec), samples_(std::move(samples)) {}

  ~PulseAudioPlayer() override {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    // From here on nothing is reported: the owner has let go of this playback.
    finished_ = nullptr;
    if (stream_) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

  bool play(std::function<void()> finished) override {
    if (loop_) return false;  // a player plays once
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_threaded_mainloop_set_name(loop_, "com.pellumar.app.playback");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pellumar");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Pellumar", properties);
    pa_proplist_free(properties);
    if (!context_) return false;
    pa_context_set_state_callback(context_, &PulseAudioPlayer::contextChanged, this);

    pa_threaded_mainloop_lock(loop_);
    const bool started = connectContext() && connectStream();
    if (started) finished_ = std::move(finished);
    pa_threaded_mainloop_unlock(loop_);
    if (!started) qCWarning(playbackLog, "playback refused: %s", pa_strerror(pa_context_errno(context_)));
    return started;
  }

 private:
  // Under the lock: waits for the connection to the server.
  bool connectContext() {
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    if (pa_threaded_mainloop_start(loop_) < 0) return false;
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // Under the lock: opens the playback stream and waits until it runs.
  bool connectStream() {
    stream_ = pa_stream_new(context_, "Recording", &spec_, nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioPlayer::streamChanged, this);
    pa_stream_set_write_callback(stream_, &PulseAudioPlayer::writable, this);
    if (pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) return false;
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // On the mainloop thread, with the lock held: reports the end once.
  void end() {
    if (!finished_) return;
    auto finished = std::move(finished_);
    finished_ = nullptr;
    finished();
  }

  static void contextChanged(pa_context* context, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) player->end();
    pa_threaded_mainloop_signal(player->loop_, 0);
  }

  static void streamChanged(pa_stream* stream, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) player->end();
    pa_threaded_mainloop_signal(player->loop_, 0);
  }

  static void writable(pa_stream* stream, size_t requested, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    const qint64 left = player->samples_.size() - player->written_;
    if (left <= 0) return;
    const auto bytes = static_cast<qint64>(std::min<size_t>(requested, static_cast<size_t>(left)));
    if (pa_stream_write(stream, player->samples_.constData() + player->written_, static_cast<size_t>(bytes), nullptr, 0,
                        PA_SEEK_RELATIVE) < 0) {
      return player->end();
    }
    player->written_ += bytes;
    if (player->written_ < player->samples_.size()) return;
    // Everything is with the server: the drain answers once it has been played.
    if (pa_operation* op = pa_stream_drain(stream, &PulseAudioPlayer::drained, player)) pa_operation_unref(op);
    else player->end();
  }

  static void drained(pa_stream*, int, void* self) { static_cast<PulseAudioPlayer*>(self)->end(); }

  pa_sample_spec spec_;
  QByteArray samples_;
  qint64 written_ = 0;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::function<void()> finished_;  // guarded by the mainloop lock
};

class PulseAudioPlayback final : public AudioPlayback {
 public:
  Expected<std::unique_ptr<AudioPlayer>, QString> makePlayer(QByteArray wav) override {
    auto parsed = WavFile::parse(wav);
    wav.clear();
    if (!parsed) return unexpected(QStringLiteral("This recording could not be read as sound: %1").arg(parsed.error()));
    const pa_sample_spec spec{sampleFormat(parsed->encoding), parsed->sampleRate, parsed->channels};
    if (!pa_sample_spec_valid(&spec)) {
      return unexpected(QStringLiteral("This recording has a format the sound server can't play."));
    }
    return std::unique_ptr<AudioPlayer>(std::make_unique<PulseAudioPlayer>(spec, std::move(parsed->samples)));
  }
};

}  // namespace

std::unique_ptr<AudioPlayback> createPulseAudioPlayback() { return std::make_unique<PulseAudioPlayback>(); }

}  // namespace pellumar::platform
