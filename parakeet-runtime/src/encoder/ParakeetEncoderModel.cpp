/*
 * Wraps the Parakeet library's encoder: one loaded model context is shared by any number of window
 * states, each sized for a fixed window length. ParakeetWindowState::create warms a state up with
 * silence so that its graph has the right size before real audio arrives. An encoding then has two
 * halves, frontEnd and encoder, which hand the mel features over inside the library's state and so
 * must run in that order. Library log output is captured around the calls that can fail and
 * becomes part of the error text.
 */
#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"

#include <parakeet.h>

#include <QFile>
#include <string>

#include "pellumar/platform/parakeet/ParakeetDecoder.h"
#include "pellumar/platform/parakeet/ParakeetLibraryLog.h"

namespace pellumar::parakeetruntime {

namespace encodermodel {

// Trailing newlines and spaces are cut from the log before it's joined on: "bad header\n" after
// "could not load" gives "could not load: bad header", and an empty log gives "could not load.".
ParakeetFailure libraryFailure(const std::string& what, const std::string& log) {
  std::string said = log;
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  return ParakeetFailure(ParakeetLibraryError{QString::fromStdString(what + (said.empty() ? "." : ": " + said))});
}

}  // namespace encodermodel

Expected<std::shared_ptr<ParakeetEncoderModel>, ParakeetFailure> ParakeetEncoderModel::load(const QString& path) {
  std::string log;
  parakeet_context* context = nullptr;
  {
    const parakeetcapi::LoadLogCapture capture(log);
    parakeet_context_params params = parakeet_context_default_params();
    params.use_gpu = false;
    // The context is loaded without a state of its own, because each ParakeetWindowState brings
    // one.
    context = parakeet_init_from_file_with_params_no_state(QFile::encodeName(path).constData(), params);
  }
  if (!context) return unexpected(encodermodel::libraryFailure("The Parakeet library could not load the model", log));
  return std::shared_ptr<ParakeetEncoderModel>(new ParakeetEncoderModel(context, parakeet_model_n_audio_state(context)));
}

// Runs when the last shared owner lets go. Window states are owners too, so the context outlives
// every state made from it.
ParakeetEncoderModel::~ParakeetEncoderModel() { parakeet_free(context_); }

QString ParakeetEncoderModel::libraryVersion() { return QString::fromUtf8(parakeet_version()); }

Expected<std::unique_ptr<ParakeetWindowState>, ParakeetFailure> ParakeetWindowState::create(
    std::shared_ptr<ParakeetEncoderModel> model, int64_t windowSamples) {
  // The upper bound also keeps the later casts of the sample count to int in range.
  if (windowSamples < 1 || windowSamples > EncoderWindow::longestWindowSamples) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(
        QStringLiteral("A window of %1 samples is not one a Parakeet model takes (1 to %2).")
            .arg(windowSamples)
            .arg(EncoderWindow::longestWindowSamples))));
  }
  std::string log;
  parakeet_state* state = nullptr;
  {
    const parakeetcapi::LoadLogCapture capture(log);
    state = parakeet_init_state(model->context_);
  }
  if (!state) return unexpected(encodermodel::libraryFailure("The Parakeet library could not set up a window", log));
  // The window owns the state from here on, so the failure return below frees it. model has been
  // moved from, which is why the warm-up reaches the context through window->model_.
  std::unique_ptr<ParakeetWindowState> window(new ParakeetWindowState(std::move(model), state, windowSamples));
  // A whole-window run with the window's mel frames as its audio context is what makes the library
  // size the state's encoder graph for this length; later encodings on the state keep that size.
  parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
  params.n_threads = parakeetcapi::decodeThreads();
  params.no_context = true;
  params.audio_ctx = static_cast<int>(EncoderWindow::melFrames(windowSamples));
  // The warm-up's result is thrown away and only the length matters, so zeros will do.
  const std::vector<float> silence(static_cast<size_t>(windowSamples), 0.0f);
  int status = 0;
  {
    const parakeetcapi::LoadLogCapture capture(log);
    status = parakeet_chunk(window->model_->context_, state, params, silence.data(), static_cast<int>(windowSamples));
  }
  if (status != 0) {
    return unexpected(encodermodel::libraryFailure(
        "The Parakeet library could not size a window of " + std::to_string(windowSamples) + " samples", log));
  }
  return window;
}

// The destructor body runs before the members are destroyed, so the state is freed while model_
// still keeps the context alive.
ParakeetWindowState::~ParakeetWindowState() { parakeet_free_state(state_); }

// Computes the mel features into the state, where encoder finds them, and returns their length in
// frames. Audio shorter than the window is accepted; longer audio would not fit the size the state
// was set up for.
Expected<int64_t, ParakeetFailure> ParakeetWindowState::frontEnd(std::span<const float> samples) {
  if (static_cast<int64_t>(samples.size()) > windowSamples_) {
    return unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Window longer than its model"))));
  }
  std::string log;
  const parakeetcapi::LoadLogCapture capture(log);
  if (parakeet_pcm_to_mel_with_state(model_->context_, state_, samples.data(), static_cast<int>(samples.size()),
                                     parakeetcapi::decodeThreads()) != 0) {
    return unexpected(encodermodel::libraryFailure("The Parakeet library could not compute the window's mel features", log));
  }
  return static_cast<int64_t>(parakeet_n_len_from_state(state_));
}

// Encodes whatever mel features the last frontEnd left in the state, so it must follow a
// successful one.
Status<ParakeetFailure> ParakeetWindowState::encoder(EncoderOutput& output) {
  std::string log;
  const parakeetcapi::LoadLogCapture capture(log);
  if (parakeet_encode_with_state(model_->context_, state_, 0, parakeetcapi::decodeThreads()) != 0) {
    return unexpected(encodermodel::libraryFailure("The Parakeet library could not encode the window", log));
  }
  int frames = 0;
  int width = 0;
  // With no buffer this call only reports the frame count and width; the second call below copies
  // the values once output has been sized for them.
  if (parakeet_get_encoder_output_from_state(state_, nullptr, 0, &frames, &width) != 0) {
    return unexpected(encodermodel::libraryFailure("The Parakeet library kept no encoder output", log));
  }
  output.melFrames = parakeet_n_len_from_state(state_);
  output.capacity = frames;
  output.width = width;
  // Both factors are widened before the multiplication, so the product can't overflow an int. A
  // caller that passes the same output again lets the vector reuse its storage.
  output.values.resize(static_cast<size_t>(frames) * static_cast<size_t>(width));
  if (parakeet_get_encoder_output_from_state(state_, output.values.data(), output.values.size(), &frames, &width) != 0) {
    return unexpected(encodermodel::libraryFailure("The Parakeet library kept no encoder output", log));
  }
  return Done{};
}

// Runs both halves without a break. ParakeetV3Windows calls them one by one instead, to test for
// cancellation in between.
Status<ParakeetFailure> ParakeetWindowState::encode(std::span<const float> samples, EncoderOutput& output) {
  auto mel = frontEnd(samples);
  if (!mel) return unexpected(mel.error());
  return encoder(output);
}

}  // namespace pellumar::parakeetruntime
