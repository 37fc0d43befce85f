#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"

// Where two overlapping windows of the 110M runtime hand over: one encoder frame in the overlap,
// absolute (counted from the start of the audio). The earlier window contributes its frames
// before it, the later window its frames from it on. Both rules look at the middle half of the
// overlap only, and only at frames both windows hold.
namespace pellumar::parakeetruntime::longaudio110m {

using Window = Parakeet110MEncoder::Window;

// The frame both windows most confidently read as blank (the sum of their blank
// log-probabilities); the earliest of equal scores.
int64_t boundary(const Window& earlier, const Window& later);

// The same among the frames where cutting keeps the CTC reading around the cut (12 frames each
// side) as one of the windows reads it alone: no token lost, none doubled. With no such frame,
// or an overlap too short for a middle half, boundary's frame.
int64_t ctcBoundary(const Window& earlier, const Window& later, int64_t blankId);

// The greedy CTC reading of per-frame classes: a class is emitted when it differs from the class
// before it and from the blank; before the first stands the blank.
std::vector<int64_t> collapse(std::span<const int64_t> classes, int64_t blankId);

}  // namespace pellumar::parakeetruntime::longaudio110m
