#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <span>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// A failure of the Qwen3-ASR runtime, in its own words; the engine passes it on unchanged.
struct Qwen3AsrRuntimeError {
  QString description;
  friend bool operator==(const Qwen3AsrRuntimeError&, const Qwen3AsrRuntimeError&) = default;
};

// What one transcription asks of the model.
struct Qwen3AsrOptions {
  // The spoken language's English name ("German"); none lets the model detect it.
  std::optional<QString> language;
  // Text given to the model ahead of the audio (names, terms); none for no context.
  std::optional<QString> context;
  int maximumTokens = 4096;
  float temperature = 0.0f;  // greedy
  friend bool operator==(const Qwen3AsrOptions&, const Qwen3AsrOptions&) = default;
};

struct Qwen3AsrTranscription {
  QString text;
  std::optional<QString> detectedLanguage;
  double processingSeconds = 0;
  double audioSeconds = 0;
};

// A loaded, warmed-up Qwen3-ASR model. It serialises its own use, so it may be called from any
// thread; the caller keeps it alive for as long as it transcribes with it.
class Qwen3AsrModel {
 public:
  virtual ~Qwen3AsrModel() = default;
  // `samples` are 16 kHz mono.
  virtual Expected<Qwen3AsrTranscription, Qwen3AsrRuntimeError> transcribe(std::span<const float> samples,
                                                                          const Qwen3AsrOptions& options) = 0;
};

// The runtime that runs the Qwen3-ASR speech model: loads it from a local folder that holds the
// pinned files and "tokenizer.json", and frees the memory it keeps for reuse once no model is used.
// Loading blocks the calling thread; callers run it on a queue of their own.
class Qwen3AsrRuntime {
 public:
  virtual ~Qwen3AsrRuntime() = default;

  // Why nothing of this runtime runs on this system; none when it runs.
  virtual std::optional<QString> unavailableReason() const = 0;
  // Loads the model from `folder` and runs one warm-up pass.
  virtual Expected<std::shared_ptr<Qwen3AsrModel>, Qwen3AsrRuntimeError> load(const QString& folder) = 0;
  // Frees the buffers the runtime keeps for reuse. Memory of a model still held stays in use.
  virtual void clearBufferCache() = 0;
};

}  // namespace pellumar::platform
