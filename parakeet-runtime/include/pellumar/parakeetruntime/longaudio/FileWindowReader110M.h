#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime::longaudio110m {

// The windows of an audio file, read as they are needed: the reader's first block (the first
// minute, already read to decide the plan) and then the file itself, so that no more than one
// window and that block are held, never the whole recording.
class FileWindowReader {
 public:
  FileWindowReader(ParakeetAudio::Reader& reader, std::vector<float> firstBlock)
      : reader_(reader), pending_(std::move(firstBlock)) {}

  // The window at `start`, whose predecessor began `advance` samples earlier, of up to `length`
  // samples; none once the previous window was cut short by the end of the file or nothing is
  // left. Read errors are passed on.
  Expected<std::optional<std::span<const float>>, ParakeetFailure> operator()(int64_t start, int64_t advance, int64_t length);

  // Samples held now, the window's and the first block's.
  size_t heldSamples() const { return window_.capacity() + pending_.capacity(); }

 private:
  ParakeetAudio::Reader& reader_;
  std::vector<float> window_;
  std::vector<float> pending_;
  size_t offset_ = 0;
};

}  // namespace pellumar::parakeetruntime::longaudio110m
