#pragma once

#include <string>
#include <vector>

#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "support/Brief.h"

namespace pellumar::bench {

// The generated Whisper model a benchmark times: the real tiny model's widths, for a realistic
// decode cost, with a decoder that writes `words` (tokens with a leading space) and ends, as a real
// model does for a phrase. A brief run takes the generator's narrow widths with the same decoder:
// it goes through every step, where the wide encoder's decodes were most of a brief run's time.
inline testing::TinyWhisperShape whisperModelShape(const std::vector<std::string>& words) {
  testing::TinyWhisperShape shape = brief() ? testing::TinyWhisperShape{} : testing::TinyWhisperShape::tiny();
  shape.vocabularyTokens = words;
  shape.decodedTokens = static_cast<int32_t>(words.size());
  return shape;
}

}  // namespace pellumar::bench
