#include "pellumar/platform/audio/PulseSoundPlayer.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <QDir>
#include <QHash>
#include <atomic>
#include <mutex>
#include <vector>

#include "posix/WavFile.h"
#include "pulse/PulseSampleFormat.h"
#include "pulse/PulseServerReach.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

PELLUMAR_LOG_CATEGORY(soundLog, "Sounds")

namespace pellumar::platform {

namespace {

// The sound queue hands uploads and cues to the server one after the other; the server's
// mainloop thread runs beside it (the kernel keeps the first 15 characters of each name).
const char threadName[] = "com.pellumar.app.sounds";
const char loopThreadName[] = "com.pellumar.app.sounds.server";

pa_volume_t serverVolume(float volume) {
  if (!(volume > 0)) return PA_VOLUME_MUTED;
  return pa_sw_volume_from_linear(volume > 1 ? 1.0 : static_cast<double>(volume));
}

class PulsePreparedSound final : public PreparedSound {
 public:
  PulsePreparedSound(QString file, QByteArray sampleName) : file_(std::move(file)), sampleName_(std::move(sampleName)) {}
  QString file() const override { return file_; }
  const QByteArray& sampleName() const { return sampleName_; }

 private:
  QString file_;
  QByteArray sampleName_;
};

// Whatever waits for the server (the connection becoming ready, each upload into its sample
// cache) runs on the sound queue, and each cue is started from there after the uploads asked for
// before it: the callers are the main thread (the launch, the user choosing a sound set, a cue at
// a dictation's start), and a server that has stopped answering would otherwise hold it for
// libpulse's own 30 seconds a wait.
//
// A context that has failed (the server went away, restarted, or gave up on us) never connects
// again, and the server that comes back holds none of our sounds in its cache: the sound queue
// then makes a fresh context at the next upload or cue and hands it every sound prepared so far
// before it plays, so the cues come back with the server. The queue alone owns the context after
// the launch, so nothing else sees it change.
class PulseSoundPlayer final : public SoundPlayer {
 public:
  explicit PulseSoundPlayer(QString systemSoundsFolder) : systemSoundsFolder_(std::move(systemSoundsFolder)) {}

  ~PulseSoundPlayer() override {
    // Sounds still queued are not worth a wait at the end; the job under way ends first, with the
    // queue still there for the jobs that look at it (reset() empties the pointer before it drains).
    closing_ = true;
    if (queue_) queue_->runAndWait([] {});
    queue_.reset();
    if (loop_ && context_) {
      pa_threaded_mainloop_lock(loop_);
      // The sample cache belongs to the server: take our samples out of it before leaving.
      for (const QByteArray& name : uploaded_) {
        if (pa_operation* op = pa_context_remove_sample(context_, name.constData(), nullptr, nullptr)) pa_operation_unref(op);
      }
      drainConnection();
      pa_threaded_mainloop_unlock(loop_);
    }
    closeContext();
  }

  // Starts the connection and waits only until it has reached a server (the socket's connection,
  // which the kernel makes, not the server): no server at all is said at once, and the server's
  // own answers are waited for on the sound queue.
  // The queue is there either way: a player kept without a server makes its context at the next
  // upload or cue, on the queue, as it does for a server that went away.
  Status<SoundPlayerError> connect() {
    queue_ = std::make_unique<SerialDispatchQueue>(QString::fromLatin1(threadName));
    if (!openContext()) {
      closeContext();
      return unexpected(SoundPlayerError::noSoundServer());
    }
    return Done{};
  }

  Expected<std::shared_ptr<PreparedSound>, SoundPlayerError> prepare(const QString& wavFile) override {
    auto wav = WavFile::read(wavFile);
    if (!wav) return unexpected(SoundPlayerError::unreadableFile(wav.error()));
    pa_sample_spec spec{sampleFormat(wav->encoding), wav->sampleRate, wav->channels};
    if (!pa_sample_spec_valid(&spec)) {
      return unexpected(SoundPlayerError::unsupportedFormat(wavFile));
    }
    const QByteArray name = QByteArray("pellumar-") + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(nextSample_.fetch_add(1));
    // A sound the server refuses stays silent when played; its refusal is logged.
    queue_->post([this, wavFile, name, spec, samples = std::move(wav->samples)] {
      if (closing_) return;
      // A fresh context is handed the sounds prepared before this one.
      const bool connected = ensureConnected();
      prepared_.push_back(Sound{name, spec, samples});
      if (!connected || !upload(name, spec, samples)) {
        qCWarning(soundLog, "%s", qUtf8Printable(SoundPlayerError::uploadFailed(wavFile).message));
      }
    });
    return std::shared_ptr<PreparedSound>(std::make_shared<PulsePreparedSound>(wavFile, name));
  }

  void play(const std::shared_ptr<PreparedSound>& sound, float volume) override {
    const auto* prepared = dynamic_cast<const PulsePreparedSound*>(sound.get());
    if (!prepared) return;
    // After the uploads asked for before it, so the sound is in the cache when it starts; the
    // server is only asked to start it, nothing waits for the sound.
    queue_->post([this, name = prepared->sampleName(), volume] {
      PELLUMAR_ASSERT_ON_QUEUE(*queue_);
      if (closing_ || !ensureConnected()) return;
      // A server that went away just before is seen by the cue's failure: the cue goes to the
      // server that is there now, once.
      if (!playSample(name, volume) && !contextIsGood() && ensureConnected()) playSample(name, volume);
    });
  }

  void playSystemSound(const QString& name, float volume) override {
    std::shared_ptr<PreparedSound> sound;
    bool known = false;
    {
      std::lock_guard guard(systemSoundsLock_);
      auto it = systemSounds_.constFind(name);
      if (it != systemSounds_.constEnd()) {
        known = true;
        sound = *it;
      }
    }
    if (!known) {
      // Names are ours ("Basso"), but a name with a path in it never leaves the folder.
      if (!name.isEmpty() && !name.contains(u'/') && !name.startsWith(u'.')) {
        auto prepared = prepare(QDir(systemSoundsFolder_).filePath(name + QStringLiteral(".wav")));
        if (prepared) sound = *prepared;
      }
      std::lock_guard guard(systemSoundsLock_);
      systemSounds_.insert(name, sound);
    }
    if (sound) play(sound, volume);
  }

 private:
  // A sound handed to the server, kept for a server that comes back without it.
  struct Sound {
    QByteArray name;
    pa_sample_spec spec;
    QByteArray samples;
  };

  static void signal(pa_context*, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

  // Makes the loop and the context and waits only until the connection has reached a server (the
  // socket's connection, which the kernel makes, not the server's answer): false at once for no
  // server. At the launch, on the main thread; later, on the sound queue.
  bool openContext() {
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) return false;
    pa_threaded_mainloop_set_name(loop_, loopThreadName);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pellumar");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Pellumar", properties);
    pa_proplist_free(properties);
    if (!context_) return false;
    pa_context_set_state_callback(context_, &PulseSoundPlayer::signal, loop_);

    pa_threaded_mainloop_lock(loop_);
    const bool reached = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
                         pa_threaded_mainloop_start(loop_) >= 0 && waitUntilServerReached(loop_, context_);
    pa_threaded_mainloop_unlock(loop_);
    if (!reached) qCWarning(soundLog, "no sound server: %s", pa_strerror(pa_context_errno(context_)));
    return reached;
  }

  void closeContext() {
    if (!loop_) return;
    if (context_) {
      pa_threaded_mainloop_lock(loop_);
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
      pa_threaded_mainloop_unlock(loop_);
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

  // On the sound queue.
  bool contextIsGood() {
    if (!loop_ || !context_) return false;
    pa_threaded_mainloop_lock(loop_);
    const bool good = PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    pa_threaded_mainloop_unlock(loop_);
    return good;
  }

  // On the sound queue: a context that has failed is replaced by a fresh one, which is handed
  // every sound prepared so far. False while no server can be reached (each later cue tries again).
  bool ensureConnected() {
    PELLUMAR_ASSERT_ON_QUEUE(*queue_);
    if (contextIsGood()) return true;
    closeContext();
    uploaded_.clear();
    if (!openContext()) {
      closeContext();
      return false;
    }
    for (const Sound& sound : prepared_) {
      if (!upload(sound.name, sound.spec, sound.samples)) {
        qCWarning(soundLog, "a sound could not be handed to the sound server that came back");
      }
    }
    return true;
  }

  // On the sound queue: asks the server to start the sound and waits for its answer (not for the
  // sound); false when the context failed on the way.
  bool playSample(const QByteArray& name, float volume) {
    struct Answer {
      pa_threaded_mainloop* loop;
      bool done = false;
      bool played = false;
    } answer{loop_};
    pa_threaded_mainloop_lock(loop_);
    if (waitUntilReady()) {
      if (pa_operation* op = pa_context_play_sample(
              context_, name.constData(), nullptr, serverVolume(volume),
              [](pa_context*, int success, void* userdata) {
                auto* told = static_cast<Answer*>(userdata);
                told->done = true;
                told->played = success != 0;
                pa_threaded_mainloop_signal(told->loop, 0);
              },
              &answer)) {
        // The state callback wakes this wait too when the context fails.
        while (!answer.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
               PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
          pa_threaded_mainloop_wait(loop_);
        }
        // No answer may come after this, to a frame that is gone.
        if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
        pa_operation_unref(op);
      }
    }
    pa_threaded_mainloop_unlock(loop_);
    return answer.played;
  }
  static void signalStream(pa_stream*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }

  // On the sound queue, under the mainloop lock: waits until the connection is ready, or false
  // when it has failed (a server that never answers fails it after libpulse's own timeout).
  bool waitUntilReady() {
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state)) return false;
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // On the sound queue: hands the samples to the server's cache under `name`.
  bool upload(const QByteArray& name, pa_sample_spec spec, const QByteArray& samples) {
    PELLUMAR_ASSERT_ON_QUEUE(*queue_);
    pa_threaded_mainloop_lock(loop_);
    bool uploaded = false;
    if (waitUntilReady()) {
      if (pa_stream* stream = pa_stream_new(context_, name.constData(), &spec, nullptr)) {
        pa_stream_set_state_callback(stream, &PulseSoundPlayer::signalStream, loop_);
        if (pa_stream_connect_upload(stream, static_cast<size_t>(samples.size())) >= 0 && waitFor(stream, PA_STREAM_READY) &&
            pa_stream_write(stream, samples.constData(), static_cast<size_t>(samples.size()), nullptr, 0, PA_SEEK_RELATIVE) >= 0 &&
            pa_stream_finish_upload(stream) >= 0) {
          // A finished upload ends the stream; failure shows as a failed stream.
          uploaded = waitFor(stream, PA_STREAM_TERMINATED);
        }
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
      }
    }
    if (uploaded) uploaded_.push_back(name);
    pa_threaded_mainloop_unlock(loop_);
    return uploaded;
  }

  // Under the mainloop lock: waits until the stream reaches `wanted` or fails.
  bool waitFor(pa_stream* stream, pa_stream_state_t wanted) {
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream);
      if (state == wanted) return true;
      if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) return false;
      if (pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
      pa_threaded_mainloop_wait(loop_);
    }
  }

  // Under the mainloop lock: lets the removals reach the server before the connection closes.
  void drainConnection() {
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return;
    pa_operation* op = pa_context_drain(context_, [](pa_context*, void* loop) {
      pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }, loop_);
    if (!op) return;  // nothing pending
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && pa_context_get_state(context_) == PA_CONTEXT_READY) {
      pa_threaded_mainloop_wait(loop_);
    }
    pa_operation_unref(op);
  }

  QString systemSoundsFolder_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::atomic<int> nextSample_{0};
  std::vector<QByteArray> uploaded_;  // guarded by the mainloop lock
  std::vector<Sound> prepared_;       // on the sound queue only
  std::mutex systemSoundsLock_;
  QHash<QString, std::shared_ptr<PreparedSound>> systemSounds_;
  std::atomic<bool> closing_{false};
  // Made at the start; gone before the connection closes.
  std::unique_ptr<SerialDispatchQueue> queue_;
};

}  // namespace

Expected<std::shared_ptr<SoundPlayer>, SoundPlayerError> createPulseSoundPlayer(const QString& systemSoundsFolder) {
  auto player = std::make_shared<PulseSoundPlayer>(systemSoundsFolder);
  auto connected = player->connect();
  if (!connected) return unexpected(connected.error());
  return std::shared_ptr<SoundPlayer>(player);
}

std::shared_ptr<SoundPlayer> createLastingPulseSoundPlayer(const QString& systemSoundsFolder) {
  auto player = std::make_shared<PulseSoundPlayer>(systemSoundsFolder);
  if (auto connected = player->connect(); !connected) {
    qCWarning(soundLog, "%s The cues play once a sound server is running.", qUtf8Printable(connected.error().message));
  }
  return player;
}

}  // namespace pellumar::platform
