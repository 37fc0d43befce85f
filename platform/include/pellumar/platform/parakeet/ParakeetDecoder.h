#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

#include "pellumar/core/base/Expected.h"

struct parakeet_context;
struct parakeet_state;

namespace pellumar::parakeetcapi {

// One word of a decode: its pieces joined without the word-start marks, its times as 16 kHz sample
// indices from the start of the audio the caller means (the window's own start added), and its
// confidence, the geometric mean of its pieces' probabilities. Times stay whole samples so that a
// stream compares them exactly; the JSON gives them in seconds.
struct DecodedWord {
  std::string text;
  int64_t start = 0;
  int64_t end = 0;
  double confidence = 0;
};

struct Decoded {
  std::string text;  // as the library wrote it
  std::vector<DecodedWord> words;
  double logProbability = 0;  // the sum over every piece written
  int32_t pieces = 0;
};

// A greedy TDT decode of 16 kHz mono samples on one loaded model and its state. The state is the
// caller's: one decode at a time on it. `offsetSamples` is added to every time. `abort` (null for
// none) is asked on the decoding thread whether to stop; a stopped decode is a failure. The error is
// the user-facing reason.
using DecodeAbort = bool (*)(void* userData);
Expected<Decoded, std::string> decode(parakeet_context* model, parakeet_state* state, const float* samples,
                                      int32_t count, int64_t offsetSamples, DecodeAbort abort, void* abortData);

// One token of a greedy decode as the library emitted it: its id, the encoder frame it was emitted
// at (from the start of the audio given), its duration in encoder frames and its probability.
struct DecodedToken {
  int32_t id = 0;
  int32_t frame = 0;
  int32_t duration = 0;
  float probability = 0;
};

// The library's tokens of one decode and the encoder output they were decoded from: `frames`
// encoder frames of `width` floats each, frame after frame.
struct DecodedWindow {
  std::vector<DecodedToken> tokens;
  std::vector<float> encoderFrames;
  int32_t frames = 0;
  int32_t width = 0;
};

// A greedy decode of 16 kHz mono samples that fit the model's audio context, keeping every token
// (control pieces too) and the encoder output. The error is the user-facing reason.
Expected<DecodedWindow, std::string> decodeWindow(parakeet_context* model, parakeet_state* state,
                                                  const float* samples, int32_t count);

// The transcript object of the C interface: {"text", "words": [{"w", "start", "end", "conf"}]}.
QByteArray transcriptJson(const std::string& text, const std::vector<DecodedWord>& words);
// The same as a JSON array of one object per decode.
QByteArray batchJson(const std::vector<Decoded>& decodes);
// The ranked readings: the greedy one alone, with the beam width as asked.
QByteArray hypothesesJson(const Decoded& decoded, int32_t beamSize);

// The text of a stream's committed words: the words joined by single spaces.
std::string joinedWords(const std::vector<DecodedWord>& words);

// Threads for one decode: the rule the Whisper engine decodes by, on this machine now.
int32_t decodeThreads();

}  // namespace pellumar::parakeetcapi
