/*
 * Encodes audio for the v3 model in fixed-size windows, creating each window's state on first use
 * and keeping it in loaded_. encode gets the window's models, runs the front end and the encoder
 * with cancellation checks after each, compares the lengths with what EncoderWindow computes, and
 * rearranges the frames into a channel-first tensor. That tensor belongs to the loaded window, so
 * a result is valid only until the same window encodes again or is dropped.
 */
#include "pellumar/parakeetruntime/encoder/ParakeetV3Windows.h"

namespace pellumar::parakeetruntime {

namespace v3windows {

ParakeetFailure bad(const QString& message) { return ParakeetFailure(ParakeetError::badConfig(message)); }

}  // namespace v3windows

ParakeetV3Windows::ParakeetV3Windows(std::shared_ptr<ParakeetEncoderModel> model,
                                     std::optional<std::vector<ParakeetTdtV3::Window>> windows, bool keepsAllWindows)
    : model_(std::move(model)), windows_(std::move(windows)), keepsAllWindows_(keepsAllWindows) {}

Status<ParakeetFailure> ParakeetV3Windows::checkSampleCount(int64_t samples, bool allowExperimentalLongAudio) {
  // Exactly the default window length still passes; only longer audio needs the permission.
  if (samples > ParakeetTdtV3::defaultWindowSamples && !allowExperimentalLongAudio) {
    return unexpected(ParakeetFailure(
        ParakeetError::invalidAudio(QStringLiteral("This v3 instance is restricted to a single 15-second window"))));
  }
  return Done{};
}

// Entries are keyed by the requested size, even when the window behind them is the default one.
// The returned pointer stays valid as other sizes are added, since the map holds owning pointers,
// but with keepsAllWindows_ false a request for a size not yet loaded drops it.
Expected<ParakeetV3Windows::WindowModels*, ParakeetFailure> ParakeetV3Windows::windowModels(int64_t requestWindowSamples) {
  if (const auto found = loaded_.find(requestWindowSamples); found != loaded_.end()) return found->second.get();
  // Dropping the old windows before creating the new one avoids holding two states at once. If the
  // creation then fails, nothing stays loaded.
  if (!keepsAllWindows_) loaded_.clear();
  // A size that isn't configured, or a missing list, falls back to the default window instead of
  // failing.
  ParakeetTdtV3::Window window{ParakeetTdtV3::defaultWindowSamples, std::nullopt};
  if (windows_) {
    for (const auto& configured : *windows_) {
      if (configured.samples == requestWindowSamples) {
        window = configured;
        break;
      }
    }
  }
  if (model_->width() != ParakeetTdtV3::encoderWidth) return unexpected(v3windows::bad(QStringLiteral("Unexpected v3 tensor contract: encoder")));
  auto state = ParakeetWindowState::create(model_, window.samples);
  if (!state) return unexpected(state.error());
  auto snapshot = ParakeetTensors::alignedOutput({1, ParakeetTdtV3::encoderWidth, EncoderWindow::encoderFrames(window.samples)},
                                                 ParakeetTensors::DataType::float32);
  if (!snapshot) return unexpected(snapshot.error());
  auto models = std::make_unique<WindowModels>(WindowModels{window, std::move(state).value(), {}, std::move(snapshot).value()});
  WindowModels* result = models.get();
  // Stored only after every step has succeeded, so a failed load leaves no half-built entry to be
  // found later.
  loaded_[requestWindowSamples] = std::move(models);
  return result;
}

Expected<ParakeetV3Windows::Encoded, ParakeetFailure> ParakeetV3Windows::encode(std::span<const float> samples,
                                                                                 int64_t requestWindowSamples,
                                                                                 const CancellationCheck& checkCancellation) {
  auto found = windowModels(requestWindowSamples);
  if (!found) return unexpected(found.error());
  WindowModels& models = *found.value();
  const auto n = static_cast<int64_t>(samples.size());
  auto mel = models.state->frontEnd(samples);
  if (!mel) return unexpected(mel.error());
  // The two halves are the long-running steps, and a cancellation is noticed only between and
  // after them, not within one.
  if (auto cancelled = checkCancellation(); !cancelled) return unexpected(cancelled.error());
  // The mel length must match the audio actually passed, whereas the encoder's capacity below must
  // match the whole window.
  if (mel.value() != EncoderWindow::melFrames(n)) return unexpected(v3windows::bad(QStringLiteral("Incorrect v3 mel valid length")));
  auto encoded = models.state->encoder(models.output);
  if (!encoded) return unexpected(encoded.error());
  if (auto cancelled = checkCancellation(); !cancelled) return unexpected(cancelled.error());
  const int64_t capacity = EncoderWindow::encoderFrames(models.window.samples);
  if (models.output.capacity != capacity || models.output.width != ParakeetTdtV3::encoderWidth) {
    return unexpected(v3windows::bad(QStringLiteral("Incorrect v3 encoder valid length")));
  }
  // The library's frames come frame after frame; the snapshot is channel by channel.
  ParakeetTensors::Tensor frameMajor;
  frameMajor.shape = {1, ParakeetTdtV3::encoderWidth, capacity};
  // Channel c of frame f sits at f × encoderWidth + c, so a step in channel is 1 and a step in
  // frame is encoderWidth. Frame 2, channel 3 is therefore element 2 × encoderWidth + 3.
  frameMajor.strides = {capacity * ParakeetTdtV3::encoderWidth, 1, ParakeetTdtV3::encoderWidth};
  frameMajor.base = models.output.values.data();
  auto copied = ParakeetTensors::copy(frameMajor, models.featuresSnapshot);
  if (!copied) return unexpected(copied.error());
  // The tensor spans the whole window; the second value says how many of its leading frames belong
  // to the n samples.
  return Encoded{&models.featuresSnapshot, EncoderWindow::validEncoderFrames(n)};
}

// Lists the sizes actually in use, not the requested keys, so the default size can appear more
// than once when several unlisted sizes were asked for.
std::vector<int64_t> ParakeetV3Windows::loadedWindowSamples() const {
  std::vector<int64_t> samples;
  for (const auto& [length, models] : loaded_) samples.push_back(models->window.samples);
  return samples;
}

}  // namespace pellumar::parakeetruntime
