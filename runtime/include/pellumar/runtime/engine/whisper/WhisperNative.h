#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"

struct whisper_context;

namespace pellumar::WhisperNative {

// Makes the library silent: it logs only through a callback, and ours drops every message.
// Installed again by every transcriber, since the library keeps one process-wide callback.
void silenceLibraryLog();

struct ContextOptions {
  bool useGpu = true;
  bool flashAttention = false;
};

// "PELLUMAR_DISABLE_GPU" set to exactly "1" turns the GPU and flash attention off; any other value
// leaves the GPU on. Flash attention needs a Metal device, which no Linux machine has.
ContextOptions contextOptionsFromEnvironment();

struct DecodeParameters;
struct Segment;
enum class DecodeFailure;

// One loaded model. Freed once, on destruction.
class Context {
 public:
  // Nothing when the library cannot load the file.
  static std::unique_ptr<Context> load(const QString& modelPath, ContextOptions options);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  whisper_context* handle() const { return handle_; }
  // How many encoder passes the library has run on this model: one for every stretch of at most
  // 30 s of a decode's audio, whatever its length. Their count is what a decode costs.
  long long encoderPasses() const { return encoderPasses_.load(std::memory_order_relaxed); }

 private:
  // The decode counts the passes it runs.
  friend Expected<std::vector<Segment>, DecodeFailure> decode(const Context&, const std::vector<float>&,
                                                             const DecodeParameters&);
  explicit Context(whisper_context* handle) : handle_(handle) {}
  whisper_context* handle_;
  mutable std::atomic<long long> encoderPasses_ = 0;
};

using Clock = std::chrono::steady_clock;

// What one full decode asks of the library; every field not named here keeps its default.
struct DecodeParameters {
  bool beamSearch = false;
  int beamSize = 5;  // read only with beam search
  int threads = 1;
  bool noFallback = false;  // temperature increment 0: never retry hotter, for reproducible output
  bool translate = false;
  QByteArray language;  // "auto" lets the library detect it
  QByteArray initialPrompt;  // passed only when not empty, as tokens of the model's vocabulary
  // Told the prompt tokens handed to the library, just before the decode starts (for checks).
  std::function<void(const std::vector<int32_t>&)> promptTokensObserver;
  Clock::time_point deadline;
  std::stop_token cancellation;  // the caller's; a default token never stops
};

struct Segment {
  QString text;  // exactly as the library wrote it
  long long t0 = 0;  // hundredths of a second from the start of the samples passed
  long long t1 = 0;
};

enum class DecodeFailure { cancelled, timedOut, failed };

// The prompt as tokens of the model's vocabulary; none for an empty prompt or one the
// vocabulary cannot encode.
std::vector<int32_t> promptTokens(const Context& context, const QByteArray& prompt);

// The text of tokens of the model's vocabulary, joined.
QByteArray tokenText(const Context& context, const std::vector<int32_t>& tokens);

// The abort check the library calls while it computes: cancellation wins over the deadline.
bool shouldAbort(const std::stop_token& cancellation, Clock::time_point deadline, Clock::time_point now);

// Runs whisper_full and collects the segments. Blocking. A refused decode is reported as
// cancelled when a stop was requested, timed out when the deadline has passed, failed otherwise.
Expected<std::vector<Segment>, DecodeFailure> decode(const Context& context, const std::vector<float>& samples,
                                                     const DecodeParameters& parameters);

struct DetectedLanguage {
  QString code;
  float probability = 0.0f;
};

// The library's guess of the spoken language; nothing when the mel or the detection fails.
std::optional<DetectedLanguage> detectLanguage(const Context& context, const std::vector<float>& samples, int threads);

}  // namespace pellumar::WhisperNative
