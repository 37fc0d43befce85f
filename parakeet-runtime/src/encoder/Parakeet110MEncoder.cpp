/*
 * Turns a window of audio into encoder frames and then into CTC results, with an optional
 * projection of each frame for TDT decoding. The path is prepare, runEncoder, finish: prepare
 * picks and loads a window size and copies the audio, runEncoder encodes it on that window's
 * state, and finish applies the CTC head to the frames. The head and projection weights are read
 * once in create and not changed by these steps, while output_ is a buffer that runEncoder
 * overwrites on every run.
 */
#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace pellumar::parakeetruntime {

namespace encoder110m {

ParakeetFailure bad(const char* message) { return ParakeetFailure(ParakeetError::badConfig(QString::fromUtf8(message))); }

// A flat file of 32-bit floats that must hold exactly `count` of them.
Expected<std::vector<float>, ParakeetFailure> readFloats(const QString& path, int64_t count, const char* wrongSize) {
  // The size is checked before the buffer is allocated, so a file of the wrong length ends as a
  // configuration error with the caller's message, while a failed or short read ends as a file
  // system error.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return unexpected(ParakeetFailure(FileSystemError{FileSystemError::Kind::readFailed, file.errorString()}));
  }
  if (file.size() != count * 4) return unexpected(bad(wrongSize));
  std::vector<float> values(static_cast<size_t>(count));
  if (file.read(reinterpret_cast<char*>(values.data()), count * 4) != count * 4) {
    return unexpected(ParakeetFailure(FileSystemError{FileSystemError::Kind::readFailed, file.errorString()}));
  }
  return values;
}

// out[r] = bias[r] + Σ weight[r, c] · x[c], for a row-major weight of `rows` × `columns`.
void affine(const float* weight, const float* bias, const float* x, int64_t rows, int64_t columns, float* out) {
  // out must not overlap x: each row's result is written while later rows still read the whole of
  // x.
  for (int64_t r = 0; r < rows; ++r) {
    const float* row = weight + r * columns;
    float sum = 0.0f;
    for (int64_t c = 0; c < columns; ++c) sum += row[c] * x[c];
    out[r] = sum + bias[r];
  }
}

// Turns raw scores into log probabilities in place. Subtracting the largest score first keeps
// every exponential at or below 1, where a raw score of 1000 would overflow even a double. Two
// scores of 0 and 0 give a sum of 2, a shift of about 0.693, and -0.693 for both. count must be at
// least 1, since the largest element is dereferenced.
void logSoftmax(float* values, int64_t count) {
  const float largest = *std::max_element(values, values + count);
  double sum = 0.0;
  for (int64_t i = 0; i < count; ++i) sum += std::exp(static_cast<double>(values[i] - largest));
  const auto shift = static_cast<float>(std::log(sum)) + largest;
  for (int64_t i = 0; i < count; ++i) values[i] -= shift;
}

}  // namespace encoder110m

// Only the address of rungs is kept, so it must outlive the encoder. Each weight file holds a
// row-major matrix followed by its biases, one per row, which is why the last `classes` or
// `projectionWidth` floats are split off the end. Without tdtDecoding the projection stays unset,
// and runEncoder then skips it.
Expected<Parakeet110MEncoder, ParakeetFailure> Parakeet110MEncoder::create(ParakeetWindowRungs& rungs, const QString& ctcHeadPath,
                                                                            const std::optional<QString>& encoderProjectionPath,
                                                                            bool tdtDecoding) {
  using encoder110m::readFloats;
  Parakeet110MEncoder encoder;
  encoder.rungs_ = &rungs;
  encoder.width_ = rungs.model().width();
  auto head = readFloats(ctcHeadPath, classes * encoder.width_ + classes, "Unexpected CTC head layout");
  if (!head) return unexpected(head.error());
  encoder.ctcWeight_.assign(head->begin(), head->end() - classes);
  encoder.ctcBias_.assign(head->end() - classes, head->end());
  if (tdtDecoding) {
    if (!encoderProjectionPath) return unexpected(encoder110m::bad("TDT decoding requires encoder_proj"));
    auto projection = readFloats(*encoderProjectionPath, projectionWidth * encoder.width_ + projectionWidth,
                                 "TDT decoding requires encoder_proj");
    if (!projection) return unexpected(projection.error());
    encoder.projectionWeight_.emplace(projection->begin(), projection->end() - projectionWidth);
    encoder.projectionBias_.emplace(projection->end() - projectionWidth, projection->end());
  }
  return encoder;
}

// A forced size wins, but only if a rung has exactly that size; otherwise the choice goes on as if
// none was forced. Next comes the long rung when reuse is asked for, then the first rung that
// holds the audio. With rungs of 80000, 160000 and 320000 samples, 100000 samples choose index 1.
// The first fit is the tightest one only while the rungs are in ascending order.
size_t Parakeet110MEncoder::chooseRung(const std::vector<ParakeetWindowRungs::Rung>& rungs, size_t longRungIndex, int64_t samples,
                                       bool reuseLargestWindow, std::optional<int64_t> forcedWindowSamples) {
  if (forcedWindowSamples) {
    for (size_t i = 0; i < rungs.size(); ++i) {
      if (rungs[i].samples == *forcedWindowSamples) return i;
    }
  }
  if (reuseLargestWindow) return longRungIndex;
  for (size_t i = 0; i < rungs.size(); ++i) {
    if (rungs[i].samples >= samples) return i;
  }
  // Audio longer than every rung still gets an index here; prepare refuses it by comparing the
  // lengths.
  return longRungIndex;
}

Expected<Parakeet110MEncoder::Prepared, ParakeetFailure> Parakeet110MEncoder::prepare(
    std::span<const float> samples, int64_t firstFrame, bool reuseLargestWindow, std::optional<int64_t> forcedWindowSamples,
    std::optional<size_t> protecting) {
  const size_t rung = chooseRung(rungs_->rungs(), rungs_->longRungIndex(), static_cast<int64_t>(samples.size()),
                                 reuseLargestWindow, forcedWindowSamples);
  auto loaded = rungs_->ensureLoaded(rung, protecting);
  if (!loaded) return unexpected(loaded.error());
  // A forced rung, or the long rung as last resort, can be shorter than the audio.
  if (static_cast<int64_t>(samples.size()) > rungs_->rungs()[rung].samples) {
    return unexpected(encoder110m::bad("Window longer than its model"));
  }
  // The samples are copied, so the caller's buffer may go away before runEncoder uses them.
  return Prepared{rung, firstFrame, std::vector<float>(samples.begin(), samples.end())};
}

Expected<Parakeet110MEncoder::Encoded, ParakeetFailure> Parakeet110MEncoder::runEncoder(const Prepared& prepared) {
  ParakeetWindowState* state = rungs_->rung(prepared.rung).state.get();
  if (!state) return unexpected(encoder110m::bad("Window longer than its model"));
  auto encoded = state->encode(prepared.audio, output_);
  if (!encoded) return unexpected(encoded.error());
  Encoded result;
  result.firstFrame = prepared.firstFrame;
  result.width = output_.width;
  // The state encodes at its window's full size, so shorter audio leaves surplus frames at the
  // end. Only those that the audio's length accounts for are kept, and never more than the output
  // holds.
  result.frames = std::min(EncoderWindow::validEncoderFrames(static_cast<int64_t>(prepared.audio.size())), output_.capacity);
  // The values lie frame after frame, so the kept frames are simply the first frames × width
  // floats.
  result.encoder.assign(output_.values.begin(), output_.values.begin() + static_cast<std::ptrdiff_t>(result.frames * result.width));
  if (projectionWeight_) {
    std::vector<float> projection(static_cast<size_t>(result.frames * projectionWidth));
    for (int64_t f = 0; f < result.frames; ++f) {
      encoder110m::affine(projectionWeight_->data(), projectionBias_->data(), result.encoder.data() + f * result.width,
                          projectionWidth, result.width, projection.data() + f * projectionWidth);
    }
    result.projection = std::move(projection);
  }
  return result;
}

// Reads only the CTC head and the given Encoded, not output_, so the result doesn't depend on what
// the encoder has run since.
Parakeet110MEncoder::Window Parakeet110MEncoder::finish(const Encoded& encoded, bool retainCtcProbabilities) const {
  Window window;
  window.firstFrame = encoded.firstFrame;
  window.frames = encoded.frames;
  window.projection = encoded.projection;
  std::vector<float> values(static_cast<size_t>(encoded.frames * classes));
  window.ctcTokens.reserve(static_cast<size_t>(encoded.frames));
  window.blankLogProbs.reserve(static_cast<size_t>(encoded.frames));
  for (int64_t f = 0; f < encoded.frames; ++f) {
    float* row = values.data() + f * classes;
    encoder110m::affine(ctcWeight_.data(), ctcBias_.data(), encoded.encoder.data() + f * encoded.width, classes, encoded.width, row);
    // The normalization leaves the winning class as it is; blankLogProbs and the retained values
    // are what need real log probabilities.
    encoder110m::logSoftmax(row, classes);
    // The first of equal largest values: the lower class wins a tie.
    window.ctcTokens.push_back(std::max_element(row, row + classes) - row);
    window.blankLogProbs.push_back(row[blank]);
  }
  if (retainCtcProbabilities) window.values = std::move(values);
  return window;
}

}  // namespace pellumar::parakeetruntime
