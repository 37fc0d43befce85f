#pragma once

// The objects behind the transcribe_* handles, shared by the files of this C interface.

#include <cstdint>
#include <string>
#include <vector>

#include "pellumar/platform/parakeet/ParakeetDecoder.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCapi.h"

struct parakeet_context;
struct parakeet_state;

struct transcribe_model {
  parakeet_context* library = nullptr;
  int64_t audioContextSamples = 0;
  // The Parakeet files name no languages: the model reads the language from the audio.
  std::vector<std::string> languageCodes;
  std::vector<const char*> languagePointers;

  ~transcribe_model();
};

namespace pellumar::transcribecapi {

// The state of a session begun in streaming mode: the audio of the bounded window, the words that
// became stable (never changed afterwards) and the tail of the newest decode.
struct StreamState {
  bool begun = false;
  bool finished = false;
  int64_t windowSamples = 0;
  int64_t stableLagSamples = 0;
  std::vector<float> window;
  int64_t windowStart = 0;  // in samples from the stream's start, on the encoder's frame grid
  int64_t handled = 0;      // audio before this holds no word that is not stable yet
  int64_t decodedAt = -1;   // the newest sample at the last decode
  int32_t stableWords = 0;
  std::string stable;  // every stable word followed by one space
  std::string tentative;

  int64_t newest() const { return windowStart + static_cast<int64_t>(window.size()); }
};

}  // namespace pellumar::transcribecapi

struct transcribe_session {
  transcribe_model* model = nullptr;
  parakeet_state* state = nullptr;
  transcribe_abort_callback abort = nullptr;
  void* abortData = nullptr;
  bool aborted = false;  // the callback asked to stop during the current run
  bool hasResult = false;
  std::string text;
  std::vector<pellumar::parakeetcapi::DecodedWord> words;
  pellumar::transcribecapi::StreamState stream;

  ~transcribe_session();
};
