#include "pellumar/platform/audio/PulseAudioCapture.h"

#include "pulse/PulseCaptureConnection.h"
#include "pulse/PulseConnectionKeeper.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/concurrency/QueueAssertion.h"

#include <QMap>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

PELLUMAR_LOG_CATEGORY(lcPulseCapture, "AudioCapture")

namespace pellumar {

namespace {

using pulse_capture::Connection;
using pulse_capture::ConnectionKeeper;

CaptureDeviceInfo describe(const pa_source_info& source) {
  QMap<QString, QString> properties;
  void* state = nullptr;
  while (const char* key = pa_proplist_iterate(source.proplist, &state)) {
    if (const char* value = pa_proplist_gets(source.proplist, key)) {
      properties.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
  }
  CaptureDeviceInfo device;
  device.uid = QString::fromUtf8(source.name);
  device.name = QString::fromUtf8(source.description ? source.description : source.name);
  // A source whose ports all report unplugged (a headset jack with nothing in it) is not connected.
  device.isConnected = !(source.n_ports > 0 && source.active_port && source.active_port->available == PA_PORT_AVAILABLE_NO);
  device.isInUseByAnotherApplication = source.state == PA_SOURCE_RUNNING;
  const bool monitorOfSink = source.monitor_of_sink != PA_INVALID_INDEX;
  device.transportCode = MicrophoneSelection::transportCode(properties, monitorOfSink);
  device.isOutputMonitor = MicrophoneSelection::isOutputMonitor(properties, monitorOfSink);
  return device;
}

struct SourceQuery {
  pa_threaded_mainloop* loop = nullptr;
  std::vector<CaptureDeviceInfo> devices;
  // The server refused the query or did not answer it in time (an unknown name, a stopped server).
  bool failed = false;
};

void collectSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
  auto* query = static_cast<SourceQuery*>(userdata);
  if (eol == 0 && info) query->devices.push_back(describe(*info));
  if (eol < 0) query->failed = true;
  if (eol != 0) pa_threaded_mainloop_signal(query->loop, 0);
}

struct DefaultQuery {
  pa_threaded_mainloop* loop = nullptr;
  QString name;
  bool answered = false;
};

void collectServer(pa_context*, const pa_server_info* info, void* userdata) {
  auto* query = static_cast<DefaultQuery*>(userdata);
  query->answered = info != nullptr;
  if (info && info->default_source_name) query->name = QString::fromUtf8(info->default_source_name);
  pa_threaded_mainloop_signal(query->loop, 0);
}

std::vector<CaptureDeviceInfo> querySources(const Connection& connection, const QString* name) {
  SourceQuery query;
  query.loop = connection.loop();
  Connection::Locked lock(connection);
  if (!connection.isReady()) return {};
  const QByteArray sourceName = name ? name->toUtf8() : QByteArray();
  connection.wait(name ? pa_context_get_source_info_by_name(connection.context(), sourceName.constData(), collectSource, &query)
                       : pa_context_get_source_info_list(connection.context(), collectSource, &query));
  return query.devices;
}

// The longest the main thread waits for a fresh connection's first read: one frame.
constexpr std::chrono::milliseconds mainThreadBudget{16};

// What the catalogue last heard from the server: its sources and the default one's name.
struct SourceSnapshot {
  std::vector<CaptureDeviceInfo> sources;
  QString defaultName;
};

// Nothing when the server did not answer both queries: what was known before stays.
std::optional<SourceSnapshot> readSnapshot(const Connection& connection) {
  DefaultQuery server;
  server.loop = connection.loop();
  SourceQuery sources;
  sources.loop = connection.loop();
  Connection::Locked lock(connection);
  if (!connection.isReady()) return std::nullopt;
  connection.wait(pa_context_get_server_info(connection.context(), collectServer, &server));
  if (!server.answered) return std::nullopt;
  connection.wait(pa_context_get_source_info_list(connection.context(), collectSource, &sources));
  if (sources.failed) return std::nullopt;
  return SourceSnapshot{std::move(sources.devices), server.name};
}

// The catalogue answers from what it last read of the server, read again on the connection's
// notice queue once the connection is ready and at each change of a source or of the server before
// the change is told: its callers include the main thread (the settings' list and permission watch,
// whether a dictation can start), and a server that has stopped answering holds every query until
// libpulse gives it up (30 s each). A fresh connection's first read takes a local server a few
// milliseconds: the main thread, which asks right after connecting (the settings' list and
// permission status at launch), gives it one frame, once, and is answered with nothing known when
// it is later (the change notice that follows the read tells it more); another thread (the
// recorder's, at a dictation's or a microphone check's start, right after connecting) waits for
// that read, as it would have waited for the server itself.
//
// The connection under it is the keeper's, made again when the server went away or was not there
// yet: the notice that a connection failed empties the list (and is told), and the first read of
// the fresh connection fills it again (and is told), so the settings' list and the permission
// status follow the server. Off the main thread a read asks the keeper for a fresh connection at
// once when the one held has failed.
class PulseMicrophoneCatalog final : public MicrophoneCatalog {
 public:
  explicit PulseMicrophoneCatalog(std::shared_ptr<ConnectionKeeper> keeper)
      : keeper_(std::move(keeper)), state_(std::make_shared<State>()) {
    // The notices only know the connection that sent them, which outlives its notices.
    keeper_->setNoticeHandler([state = state_](const Connection& connection) {
      if (!state->refresh(connection)) return;
      std::function<void()> handler;
      std::optional<bool> turned;
      {
        std::lock_guard lock(state->mutex);
        handler = state->handler;
        if (state->ready != state->toldReady) turned = state->toldReady = state->ready;
      }
      if (handler) handler();
      // Once the listeners have been told: a log that reads "answers" means the list is there.
      if (turned) qCInfo(lcPulseCapture, "%s", *turned ? "The sound server answers." : "The sound server has gone away.");
    });
  }
  ~PulseMicrophoneCatalog() override { keeper_->setNoticeHandler(nullptr); }

  std::optional<CaptureDeviceInfo> systemDefaultDevice() const override {
    awaitFirstRead();
    std::lock_guard lock(state_->mutex);
    if (!state_->ready) return std::nullopt;
    const auto& snapshot = state_->snapshot;
    if (snapshot.defaultName.isEmpty()) return std::nullopt;
    const auto found = std::find_if(snapshot.sources.begin(), snapshot.sources.end(),
                                    [&](const CaptureDeviceInfo& device) { return device.uid == snapshot.defaultName; });
    if (found == snapshot.sources.end()) return std::nullopt;
    return *found;
  }

  std::vector<CaptureDeviceInfo> discoverDevices() const override {
    awaitFirstRead();
    std::lock_guard lock(state_->mutex);
    if (!state_->ready) return {};
    return state_->snapshot.sources;
  }

  void setDevicesChangedHandler(std::function<void()> handler) override {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
  }

 private:
  struct State {
    // One read at a time, so that an older read never stores over a newer one.
    std::mutex refreshing;
    std::mutex mutex;
    SourceSnapshot snapshot;
    // The newest connection that has settled is ready: a server that went away leaves no
    // sources, as a fresh read would find.
    bool ready = false;
    // What the log last said of `ready`.
    bool toldReady = false;
    std::function<void()> handler;
    // The serial of the newest connection whose first read has been tried or which has failed:
    // nothing more is learnt of it, or of any older one, by waiting for the first read.
    std::uint64_t settledSerial = 0;
    // The main thread has had its one wait for the first read.
    bool mainThreadWaited = false;
    std::condition_variable settledChanged;

    // False while the connection is still on its way to the server (nothing is known yet), or when
    // a newer connection has spoken already (this one failed and was replaced).
    bool refresh(const Connection& connection) {
      std::lock_guard reading(refreshing);
      if (!connection.hasSettled()) return false;
      {
        std::lock_guard lock(mutex);
        if (connection.serial() < settledSerial) return false;
      }
      std::optional<SourceSnapshot> fresh = readSnapshot(connection);
      const bool failed = !fresh && !connection.isGood();
      std::lock_guard lock(mutex);
      if (fresh) {
        snapshot = std::move(*fresh);
        ready = true;
      } else if (failed) {
        snapshot = {};
        ready = false;
      }
      // Otherwise the server did not answer: what was known before stays.
      settledSerial = connection.serial();
      settledChanged.notify_all();
      return true;
    }
  };

  void awaitFirstRead() const {
    if (ConnectionKeeper::deliveringNotice()) return;
    if (detail::onMainThread()) {
      // Never an owner of a connection here, nor a wait for one to be made.
      const std::uint64_t serial = keeper_->usableSerial();
      if (serial == 0) return;
      std::unique_lock lock(state_->mutex);
      if (state_->mainThreadWaited) return;
      state_->mainThreadWaited = true;
      state_->settledChanged.wait_for(lock, mainThreadBudget, [&] { return state_->settledSerial >= serial; });
      return;
    }
    const std::shared_ptr<Connection> connection = keeper_->connection();
    if (!connection) return;
    std::unique_lock lock(state_->mutex);
    state_->settledChanged.wait(lock, [&] { return state_->settledSerial >= connection->serial(); });
  }

  std::shared_ptr<ConnectionKeeper> keeper_;
  std::shared_ptr<State> state_;
};

class PulseCaptureSession final : public AudioCaptureSession {
 public:
  PulseCaptureSession(std::shared_ptr<Connection> connection, QString source, pa_stream* stream)
      : connection_(std::move(connection)), source_(std::move(source)), stream_(stream) {}

  ~PulseCaptureSession() override {
    stopRunning();
    Connection::Locked lock(*connection_);
    pa_stream_unref(stream_);
  }

  bool startRunning(Delegate delegate) override {
    Connection::Locked lock(*connection_);
    if (running_) return true;
    delegate_ = std::move(delegate);
    pa_stream_set_state_callback(stream_, &PulseCaptureSession::onState, this);
    pa_stream_set_read_callback(stream_, &PulseCaptureSession::onRead, this);
    // About 64 ms per buffer, so meters and the speech detector see a steady pace.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    attributes.fragsize = 1024 * sizeof(float);
    const QByteArray sourceName = source_.toUtf8();
    // Never let the server move the stream to another source when this one goes away: recording
    // on from a device the user did not choose, unreported, is worse than an interruption.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, sourceName.constData(), &attributes, flags) < 0) {
      qCWarning(lcPulseCapture) << "Could not record from" << source_ << ":" << pa_strerror(pa_context_errno(connection_->context()));
      return false;
    }
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) break;
      if (!PA_STREAM_IS_GOOD(state)) {
        qCWarning(lcPulseCapture) << "Recording from" << source_ << "failed to start";
        return false;
      }
      pa_threaded_mainloop_wait(connection_->loop());
    }
    connected_ = true;
    running_ = true;
    return true;
  }

  void stopRunning() override {
    Connection::Locked lock(*connection_);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    if (connected_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
    connected_ = false;
    running_ = false;
    delegate_ = {};
  }

  bool isRunning() const override { return running_.load(); }

 private:
  static void onState(pa_stream* stream, void* self) {
    auto* session = static_cast<PulseCaptureSession*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (session->running_ && (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)) {
      session->running_ = false;
      if (session->delegate_.deviceLost) session->delegate_.deviceLost();
    }
    pa_threaded_mainloop_signal(session->connection_->loop(), 0);
  }

  // Runs on the loop's thread only; the state callback above may also run on a caller's thread
  // inside pa_stream_connect_record, so it says nothing about its thread.
  static void onRead(pa_stream* stream, size_t, void* self) {
    auto* session = static_cast<PulseCaptureSession*>(self);
    PELLUMAR_ASSERT_ON_THREAD(pa_threaded_mainloop_in_thread(session->connection_->loop()),
                              "the PulseAudio loop's thread");
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
      if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0) return;
      // A hole (no data for a stretch) carries no samples to record.
      if (data && session->delegate_.buffer) {
        const pa_sample_spec* spec = pa_stream_get_sample_spec(stream);
        CaptureBuffer buffer;
        buffer.format.sampleRate = spec->rate;
        buffer.format.channels = spec->channels;
        buffer.format.interleaved = true;
        const bool isFloat = spec->format == PA_SAMPLE_FLOAT32NE;
        buffer.format.sampleFormat = isFloat ? CaptureSampleFormat::float32 : CaptureSampleFormat::int16;
        if (isFloat || spec->format == PA_SAMPLE_S16NE) {
          buffer.data = data;
          buffer.frames = static_cast<long long>(bytes / pa_frame_size(spec));
          session->delegate_.buffer(buffer);
        }
      }
      pa_stream_drop(stream);
    }
  }

  std::shared_ptr<Connection> connection_;
  QString source_;
  pa_stream* stream_;
  Delegate delegate_;
  bool connected_ = false;
  std::atomic<bool> running_{false};
};

// Each session is opened on the keeper's connection of the moment and keeps that connection for
// its life: when the server goes away the session's stream fails (the recording is lost) while the
// keeper makes the next connection for the sessions after it.
class PulseAudioCapture final : public AudioCapture {
 public:
  explicit PulseAudioCapture(std::shared_ptr<ConnectionKeeper> keeper) : keeper_(std::move(keeper)) {}

  Expected<std::unique_ptr<AudioCaptureSession>, AudioCaptureError> openSession(
      const QString& deviceUID, const AudioStreamFormat& requested) override {
    const std::shared_ptr<Connection> connection = keeper_->connection();
    if (!connection) return unexpected(AudioCaptureError::noSoundServer());
    // A connection made for this call is still signing in: off the main thread, its answer is
    // waited for, as the server's own answer to the query below would be.
    if (!detail::onMainThread()) connection->waitUntilSettled();
    if (querySources(*connection, &deviceUID).empty()) {
      return unexpected(AudioCaptureError::deviceUnavailable(deviceUID));
    }
    pa_sample_spec spec{};
    spec.format = requested.sampleFormat == CaptureSampleFormat::float32 ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16NE;
    spec.rate = static_cast<uint32_t>(requested.sampleRate);
    spec.channels = static_cast<uint8_t>(requested.channels);
    Connection::Locked lock(*connection);
    pa_stream* stream = pa_stream_new(connection->context(), "Dictation", &spec, nullptr);
    if (!stream) {
      return unexpected(AudioCaptureError::streamFailed(QString::fromUtf8(pa_strerror(pa_context_errno(connection->context())))));
    }
    return std::unique_ptr<AudioCaptureSession>(new PulseCaptureSession(connection, deviceUID, stream));
  }

 private:
  std::shared_ptr<ConnectionKeeper> keeper_;
};

PulseAudioCaptureServices servicesOver(std::shared_ptr<ConnectionKeeper> keeper) {
  PulseAudioCaptureServices services;
  services.capture = std::make_unique<PulseAudioCapture>(keeper);
  services.catalog = std::make_unique<PulseMicrophoneCatalog>(std::move(keeper));
  return services;
}

}  // namespace

Expected<PulseAudioCaptureServices, AudioCaptureError> connectPulseAudioCapture(const QString& server) {
  auto connection = Connection::connect(server);
  if (!connection) return unexpected(connection.error());
  return servicesOver(std::make_shared<ConnectionKeeper>(server, std::move(*connection)));
}

PulseAudioCaptureServices lastingPulseAudioCapture(const QString& server) {
  auto connection = Connection::connect(server);
  if (!connection) {
    qCInfo(lcPulseCapture) << "No sound server yet:" << connection.error().message << "It is used once it answers.";
  }
  return servicesOver(std::make_shared<ConnectionKeeper>(server, connection ? std::move(*connection) : nullptr));
}

}  // namespace pellumar
