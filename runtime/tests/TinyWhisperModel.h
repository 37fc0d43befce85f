#pragma once

#include <QString>
#include <cstdint>

namespace pellumar::testing {

// Shape of a generated Whisper model. The defaults make a file of about 8 MB that whisper.cpp
// loads and decodes in well under a second; `tiny()` has the widths of the real tiny model, for
// benchmarks with a realistic cost.
struct TinyWhisperShape {
  int32_t audioState = 64;
  int32_t audioHeads = 2;
  int32_t audioLayers = 1;
  int32_t textState = 64;
  int32_t textHeads = 2;
  int32_t textLayers = 1;
  uint32_t seed = 1;

  static TinyWhisperShape tiny() { return {384, 6, 4, 384, 6, 4, 1}; }
};

// Writes a Whisper model in whisper.cpp's GGML file format with random weights and the
// multilingual vocabulary size. Its words are meaningless: it proves loading, decoding, segments,
// times and aborts, never recognition. Answers false when the file cannot be written.
bool writeTinyWhisperModel(const QString& path, const TinyWhisperShape& shape = {});

}  // namespace pellumar::testing
