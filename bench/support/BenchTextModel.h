#pragma once

#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "support/Brief.h"

namespace pellumar::bench {

// The generated text model a benchmark times: Qwen3-1.7B's widths (8 of its layers), quantised as
// the pinned file is, so that its figures have a real model's cost. A brief run takes a narrow model
// stored the same way: it goes through every step, where writing and quantising the wide one was
// most of a brief run's minute.
inline testing::TinyQwen3Shape textModelShape() {
  testing::TinyQwen3Shape shape = testing::TinyQwen3Shape::qwen3_1_7BWidth();
  if (!brief()) return shape;
  // Quantised blocks are 256 values wide: every width stays a multiple of that.
  shape.width = 256;
  shape.layers = 2;
  shape.heads = 4;
  shape.keyValueHeads = 2;
  shape.headWidth = 64;
  shape.feedForwardWidth = 512;
  shape.contextLength = 4096;
  return shape;
}

}  // namespace pellumar::bench
