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
// Everything after the first call is driven by the connection's and the stream's state changes on
// the loop's thread, so the caller (the Audio history, on the main thread) never waits for a
// server that is slow to answer, or has stopped answering: libpulse gives such a server its own
// time before it fails the connection or the stream, and that failure is the refusal.
class PulseAudioPlayer final : public AudioPlayer {
 public:
  PulseAudioPlayer(pa_sample_spec spec, QByteArray samples) : spec_(spec), samples_(std::move(samples)) {}

  ~PulseAudioPlayer() override {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    // From here on nothing is reported: the owner has let go of this playback.
    started_ = nullptr;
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

  void play(std::function<void(bool)> started, std::function<void()> finished) override {
    if (loop_) return started(false);  // a player plays once
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return started(false);
    pa_threaded_mainloop_set_name(loop_, "com.pellumar.app.playback");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pellumar");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Pellumar", properties);
    pa_proplist_free(properties);
    if (!context_) return started(false);

    pa_threaded_mainloop_lock(loop_);
    started_ = std::move(started);
    finished_ = std::move(finished);
    pa_context_set_state_callback(context_, &PulseAudioPlayer::contextChanged, this);
    // The connection goes on, and the stream opens, on the loop's thread as the server answers.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(loop_) < 0) {
      fail();
    }
    pa_threaded_mainloop_unlock(loop_);
  }

 private:
  // With the lock held: opens the playback stream once the connection is ready.
  bool openStream() {
    stream_ = pa_stream_new(context_, "Recording", &spec_, nullptr);
    if (!stream_) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioPlayer::streamChanged, this);
    pa_stream_set_write_callback(stream_, &PulseAudioPlayer::writable, this);
    return pa_stream_connect_playback(stream_, nullptr, nullptr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) >= 0;
  }

  // With the lock held: the stream runs; its start is told once.
  void reportStarted() {
    if (!started_) return;
    auto started = std::move(started_);
    started_ = nullptr;
    started(true);
  }

  // With the lock held: a playback that never started is refused, one that runs has ended; each
  // is told once, and a refused one is never told to have finished.
  void fail() {
    if (started_) {
      qCWarning(playbackLog, "playback refused: %s", pa_strerror(pa_context_errno(context_)));
      auto started = std::move(started_);
      started_ = nullptr;
      finished_ = nullptr;
      return started(false);
    }
    if (!finished_) return;
    auto finished = std::move(finished_);
    finished_ = nullptr;
    finished();
  }

  // With the lock held: the recording has played to its end.
  void end() {
    if (started_) return;  // a stream that never ran has no end to tell
    fail();
  }

  // On the loop's thread (or in pa_context_connect, on the caller's), with the lock held.
  static void contextChanged(pa_context* context, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && !player->stream_) {
      if (!player->openStream()) player->fail();
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
      player->fail();
    }
  }

  static void streamChanged(pa_stream* stream, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
      player->reportStarted();
    } else if (!PA_STREAM_IS_GOOD(state)) {
      player->fail();
    }
  }

  static void writable(pa_stream* stream, size_t requested, void* self) {
    auto* player = static_cast<PulseAudioPlayer*>(self);
    const qint64 left = player->samples_.size() - player->written_;
    if (left <= 0) return;
    const auto bytes = static_cast<qint64>(std::min<size_t>(requested, static_cast<size_t>(left)));
    if (pa_stream_write(stream, player->samples_.constData() + player->written_, static_cast<size_t>(bytes), nullptr, 0,
                        PA_SEEK_RELATIVE) < 0) {
      return player->fail();
    }
    player->written_ += bytes;
    if (player->written_ < player->samples_.size()) return;
    // Everything is with the server: the drain answers once it has been played.
    if (pa_operation* op = pa_stream_drain(stream, &PulseAudioPlayer::drained, player)) pa_operation_unref(op);
    else player->fail();
  }

  static void drained(pa_stream*, int, void* self) { static_cast<PulseAudioPlayer*>(self)->end(); }

  pa_sample_spec spec_;
  QByteArray samples_;
  qint64 written_ = 0;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Both guarded by the loop's lock; `started_` is empty once the start or the refusal is told.
  std::function<void(bool)> started_;
  std::function<void()> finished_;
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
