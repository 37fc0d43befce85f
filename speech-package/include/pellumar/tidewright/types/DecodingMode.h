#pragma once

namespace pellumar::TidewrightAudio {

// Which head of a model writes the text where a model has both.
enum class DecodingMode { tdt, ctc };

// Where a model's encoder runs. The Core ML choice has no counterpart here: ggml runs every model
// on the processor, so every value means the CPU.
enum class ComputeUnits { neuralEngine, gpu, cpu };

}  // namespace pellumar::TidewrightAudio
