// The transcription surface of the v3 runtime: one window decoded at once, longer audio in
// windows joined at their seams, the warm-up, and the ranked alternatives of one window.
#include <QDir>
#include <cmath>

#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/decoding/RnntDecoder.h"
#include "pellumar/parakeetruntime/decoding/TdtTwoLayerBeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"
#include "pellumar/parakeetruntime/encoder/ParakeetV3Windows.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3LongWindowRecovery.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowLoop.h"

namespace pellumar::parakeetruntime {

namespace v3transcription {

using ParakeetV3LongAudio::CheckCancellation;

ParakeetFailure invalidAudio(const QString& message) { return ParakeetFailure(ParakeetError::invalidAudio(message)); }

// An empty span counts as finite, so the length rules alone decide what happens to it.
bool allFinite(std::span<const float> samples) {
  for (const float s : samples) {
    if (!std::isfinite(s)) return false;
  }
  return true;
}

// The returned function owns its stop token, so it can outlive the call that made it. Once a stop
// is requested, each call returns a CancellationError, which the decoding steps pass on like other
// failures.
CheckCancellation stopCheck(std::stop_token stop) {
  return [stop = std::move(stop)]() -> Status<ParakeetFailure> {
    if (stop.stop_requested()) return unexpected(ParakeetFailure(CancellationError{}));
    return Done{};
  };
}

// Used by warmUp, which takes no stop token.
const CheckCancellation neverCancelled = [] { return Status<ParakeetFailure>(Done{}); };

// At 16000 samples a second this is 10 ms. decode and alternatives answer shorter audio with an
// empty result, not with an error.
constexpr int64_t minimumSamples = 160;
// Caps the silence in warmUp at 20 seconds, so a window of 480000 is warmed up with 320000
// samples.
constexpr int64_t warmUpLongest = 320000;

}  // namespace v3transcription

// What decoding holds beyond the model file's own greedy decode: the window models (the front end
// and encoder per window length) with the CPU RNN-T decoder when the folder has one, and for the
// ranked alternatives the prediction network and joint derived from the model for the CPU.
struct ParakeetTdtV3::Decoding {
  // The paths are kept because alternatives verifies the files and loads models after create has
  // returned.
  QString directory;
  QString modelPath;
  QString cacheDirectory;
  // The configuration's digest for the model, handed to DecoderWeights::resolve when the beam
  // networks are derived.
  std::optional<QString> modelSha256;
  // Null until needed: prepareDecoding fills it if the folder has a CPU decoder, otherwise
  // alternatives does on first use.
  std::unique_ptr<ParakeetV3Windows> windows;
  // Whether this is set decides which of its two paths decode takes.
  std::unique_ptr<RnntDecoder> cpuDecoder;
  std::unique_ptr<TdtTwoLayerBeamNetworks> beamNetworks;
};

namespace v3transcription {

// The runtime as the long-audio logic sees it.
class RuntimeWindowDecoder final : public ParakeetV3LongAudio::WindowDecoder {
 public:
  using Decode = std::function<Expected<ParakeetTdtV3Result, ParakeetFailure>(std::span<const float>, const CheckCancellation&)>;
  // The window size is a reference to the runtime's own requestWindowSamples_, and decode calls
  // back into the runtime, so this object must not outlive it. transcribeLoaded keeps it as a
  // local.
  RuntimeWindowDecoder(Decode decode, int64_t& requestWindowSamples, V3GreedyDecoding::Vocabulary vocabulary)
      : decode_(std::move(decode)), request_(requestWindowSamples), vocabulary_(std::move(vocabulary)) {}
  Expected<ParakeetTdtV3Result, ParakeetFailure> decode(std::span<const float> samples,
                                                        const CheckCancellation& checkCancellation) override {
    return decode_(samples, checkCancellation);
  }
  int64_t requestWindowSamples() const override { return request_; }
  // Writes through to the runtime, where the next decode takes the value as its length limit. The
  // long-audio logic can thus change the window between two decode calls.
  void setRequestWindowSamples(int64_t samples) override { request_ = samples; }
  QString detokenize(std::span<const int> tokenIDs) const override { return V3GreedyDecoding::detokenize(tokenIDs, vocabulary_); }

 private:
  Decode decode_;
  int64_t& request_;
  V3GreedyDecoding::Vocabulary vocabulary_;
};

}  // namespace v3transcription

// Both are defined here, after Decoding, because destroying the owned Decoding needs the complete
// type.
ParakeetTdtV3::ParakeetTdtV3() = default;
ParakeetTdtV3::~ParakeetTdtV3() = default;

// Creates decoding_ in either case, since decode dereferences it without a test. The models in it
// are loaded only for a folder with a CPU decoder.
Status<ParakeetFailure> ParakeetTdtV3::prepareDecoding(const Options& options) {
  decoding_ = std::make_unique<Decoding>();
  decoding_->directory = options.directory;
  decoding_->modelPath = QDir(options.directory).filePath(config_.model);
  decoding_->cacheDirectory = options.cacheDirectory;
  if (const auto digest = config_.files.find(config_.model); digest != config_.files.end()) decoding_->modelSha256 = digest->second;
  // Without a CPU decoder, greedy decoding runs on model_ alone, so the encoder windows stay
  // unloaded until alternatives asks for them.
  if (!config_.cpuDecoder) return Done{};
  // The token count is one more than the blank id: a blank of 1000 means 1001 tokens.
  auto decoder = RnntDecoder::load(QDir(options.directory).filePath(config_.cpuDecoder->file), static_cast<int>(contract_.blank) + 1);
  if (!decoder) return unexpected(decoder.error());
  decoding_->cpuDecoder = std::move(decoder).value();
  auto encoder = ParakeetEncoderModel::load(decoding_->modelPath);
  if (!encoder) return unexpected(encoder.error());
  decoding_->windows = std::make_unique<ParakeetV3Windows>(std::move(encoder).value(), config_.windows, keepsAllWindows_);
  // The default window is loaded with the runtime; the others on first use.
  auto loaded = decoding_->windows->windowModels(defaultWindowSamples);
  if (!loaded) return unexpected(loaded.error());
  return Done{};
}

// Decodes a single window and never splits the audio. The caller has to set requestWindowSamples_
// first: it is the upper limit for the samples and, on the CPU path, the window they are encoded
// in.
Expected<ParakeetTdtV3Result, ParakeetFailure> ParakeetTdtV3::decode(std::span<const float> samples,
                                                                     const std::function<Status<ParakeetFailure>()>& checkCancellation) {
  using namespace v3transcription;
  if (auto cancelled = checkCancellation(); !cancelled) return unexpected(cancelled.error());
  // Audio from a file gets its finite test here, window by window; only the overload that takes
  // samples tests everything up front.
  if (static_cast<int64_t>(samples.size()) > requestWindowSamples_ || !allFinite(samples)) {
    return unexpected(invalidAudio(QStringLiteral("Invalid v3 window")));
  }
  if (static_cast<int64_t>(samples.size()) < minimumSamples) return ParakeetTdtV3Result{};
  const V3GreedyDecoding::Rules rules{static_cast<int>(contract_.blank),
                                      std::vector<int>(contract_.durations.begin(), contract_.durations.end()),
                                      static_cast<int>(config_.maxSymbols)};
  const V3GreedyDecoding::Vocabulary vocabulary{pieces_, config_.punctuation};
  if (decoding_->cpuDecoder) {
    // windows is set whenever cpuDecoder is, because prepareDecoding loads both or fails.
    auto encoded = decoding_->windows->encode(samples, requestWindowSamples_, checkCancellation);
    if (!encoded) return unexpected(encoded.error());
    diagnose(QStringLiteral("encoder"), *encoded.value().features);
    return V3GreedyDecoding::decodeOnCpu(*decoding_->cpuDecoder, *encoded.value().features, static_cast<int>(encoded.value().frames),
                                         rules, vocabulary, checkCancellation);
  }
  // The fast path: the library's own greedy decode of the window, the same decisions as the
  // joint-by-joint loop over the same encoder frames.
  auto decoded = model_->decodeWindow(std::vector<float>(samples.begin(), samples.end()), pieces_);
  if (!decoded) return unexpected(decoded.error());
  // decodeWindow is given no cancellation check, so a stop requested while it runs takes effect
  // here, and the finished result is dropped.
  if (auto cancelled = checkCancellation(); !cancelled) return unexpected(cancelled.error());
  ParakeetTdtV3Result result = std::move(decoded.value().result);
  // The text is built from the ids by the same detokenizer that joins the tokens of long audio, so
  // short and long results follow one set of spacing rules.
  result.text = V3GreedyDecoding::detokenize(result.tokenIDs, vocabulary);
  return result;
}

// With a null reader, first is the whole audio. Otherwise it is the opening piece of a file, and
// the reader continues right after it.
Expected<ParakeetTdtV3Result, ParakeetFailure> ParakeetTdtV3::transcribeLoaded(std::span<const float> first,
                                                                               ParakeetAudio::Reader* reader,
                                                                               std::stop_token stop) {
  using namespace v3transcription;
  const CheckCancellation check = stopCheck(std::move(stop));
  const auto count = static_cast<int64_t>(first.size());
  // For a file, count covers only the piece read so far, but that piece is at least one sample
  // longer than the default window if the file is, which is enough to refuse it.
  if (count > defaultWindowSamples && !allowExperimentalLongAudio_) {
    return unexpected(invalidAudio(QStringLiteral("This v3 instance is restricted to a single 15-second window")));
  }
  const int64_t window = windowSize(count);
  requestWindowSamples_ = window;
  RuntimeWindowDecoder decoder([this](std::span<const float> samples, const CheckCancellation& c) { return decode(samples, c); },
                               requestWindowSamples_, {pieces_, config_.punctuation});
  // The audio fits one window. Up to the default length it is decoded directly, while a longer
  // window goes through decodeLongWindow although there is nothing to join: 300000 samples in a
  // 480000 window take that way.
  if (window >= count) {
    if (window <= defaultWindowSamples) return decode(first, check);
    return ParakeetV3LongAudio::decodeLongWindow(decoder, first, 0, check);
  }
  // Captures decoder and check by reference; both live until the loops below have returned.
  const ParakeetV3LongAudio::DecodeWindow longWindow = [&](std::span<const float> samples) {
    return ParakeetV3LongAudio::decodeLongWindow(decoder, samples, 0, check);
  };
  Expected<TokenTrack, ParakeetFailure> track = TokenTrack{};
  if (reader) {
    // The source starts from a copy of the samples already read, because the reader has moved past
    // them.
    ParakeetV3LongAudio::ReaderWindowSource source(*reader, std::vector<float>(first.begin(), first.end()));
    track = ParakeetV3LongAudio::runWindowLoop(source, window, longWindow, check);
  } else {
    ParakeetV3LongAudio::ArrayWindowSource source(first, window);
    track = ParakeetV3LongAudio::runWindowLoop(source, window, longWindow, check);
  }
  if (!track) return unexpected(track.error());
  TokenTrack& tokens = track.value();
  // Detokenized once over the joined ids, so pieces on either side of a seam are put together by
  // the same rules as pieces within a window.
  QString text = decoder.detokenize(tokens.tokenIDs);
  return ParakeetTdtV3Result(std::move(text), std::move(tokens.tokenIDs), std::move(tokens.emissionFrames),
                             std::move(tokens.durations), std::move(tokens.confidences));
}

Expected<ParakeetTdtV3Result, ParakeetFailure> ParakeetTdtV3::transcribe(std::span<const float> samples, std::stop_token stop) {
  // Tests the whole array first, so a bad sample near the end fails before any window is decoded.
  if (!v3transcription::allFinite(samples)) return unexpected(v3transcription::invalidAudio(QStringLiteral("PCM samples must be finite")));
  return transcribeLoaded(samples, nullptr, std::move(stop));
}

Expected<ParakeetTdtV3Result, ParakeetFailure> ParakeetTdtV3::transcribe(const QString& file, std::stop_token stop) {
  auto reader = ParakeetAudio::Reader::open(file);
  if (!reader) return unexpected(reader.error());
  // One sample more than the largest window tells whether the file fits one window.
  const int64_t firstPiece = (config_.windows ? ParakeetV3LongAudio::longWindowSamples : defaultWindowSamples) + 1;
  auto first = reader.value()->read(firstPiece);
  if (!first) return unexpected(first.error());
  // A file selects its window before the 15 s restriction is checked.
  requestWindowSamples_ = windowSize(static_cast<int64_t>(first.value().size()));
  return transcribeLoaded(first.value(), reader.value().get(), std::move(stop));
}

// Runs silence through decode once per window length. On the CPU path this also loads the window
// models that prepareDecoding left for first use.
Status<ParakeetFailure> ParakeetTdtV3::warmUp() {
  using namespace v3transcription;
  std::vector<int64_t> sizes;
  if (config_.windows) {
    for (const auto& window : *config_.windows) sizes.push_back(window.samples);
  } else {
    sizes.push_back(defaultWindowSamples);
  }
  // checkWindows made sure the list is ascending, so this goes from the longest window to the
  // shortest.
  for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
    // Has to be set before each run, since decode refuses more samples than this.
    requestWindowSamples_ = *size;
    const std::vector<float> zeros(static_cast<size_t>(std::min(*size, warmUpLongest)), 0.0f);
    auto decoded = decode(zeros, neverCancelled);
    if (!decoded) return unexpected(decoded.error());
  }
  // The loop ends on the shortest window, which would otherwise stay as the limit for the next
  // decode.
  requestWindowSamples_ = defaultWindowSamples;
  return Done{};
}

Expected<std::vector<Hypothesis>, ParakeetFailure> ParakeetTdtV3::alternatives(std::span<const float> samples, int beamSize,
                                                                              int nbest, bool normalizeScores, std::stop_token stop) {
  using namespace v3transcription;
  const auto count = static_cast<int64_t>(samples.size());
  const int64_t window = windowSize(count);
  // A request with a bad beam size, nbest or sample value leaves requestWindowSamples_ as it was;
  // the refusal itself comes from checkRequest below.
  if (!contract_.durations.empty() && beamSize >= 1 && beamSize <= ParakeetBeamSearch::maxBeam && nbest >= 1 && nbest <= beamSize &&
      allFinite(samples)) {
    requestWindowSamples_ = window;
  }
  if (auto refused = ParakeetBeamSearch::checkRequest(!contract_.durations.empty(), beamSize, nbest, samples, window); !refused) {
    return unexpected(refused.error());
  }
  // The answer is one empty hypothesis, not an empty list, so the result still has a first entry.
  if (count < minimumSamples) return std::vector<Hypothesis>{Hypothesis{}};
  const CheckCancellation check = stopCheck(std::move(stop));

  Decoding& d = *decoding_;
  // Both models stay in decoding_ once made, so later calls skip this block and the loading below.
  if (!d.windows || !d.beamNetworks) {
    // The model file is opened again here, perhaps long after construction: it is checked again
    // (a status call per file while nothing changed, a full hash otherwise), so nothing is derived
    // under the digest of a file that has since been replaced.
    auto verified = ModelManifest::verify(config_.files, d.directory, d.cacheDirectory, configSha256_);
    if (!verified) return unexpected(verified.error());
    auto checked = parakeetcapi::checkParakeetModelFile(d.modelPath);
    if (!checked) return unexpected(ParakeetFailure(ParakeetLibraryError{QString::fromStdString(checked.error())}));
  }
  if (!d.windows) {
    auto encoder = ParakeetEncoderModel::load(d.modelPath);
    if (!encoder) return unexpected(encoder.error());
    d.windows = std::make_unique<ParakeetV3Windows>(std::move(encoder).value(), config_.windows, keepsAllWindows_);
  }
  if (!d.beamNetworks) {
    auto folder = DecoderWeights::resolve(d.cacheDirectory, d.modelPath, DecoderWeights::Kind::tdtTwoLayers, d.modelSha256);
    if (!folder) return unexpected(folder.error());
    // With a blank of 1000 and 5 durations there are 1001 tokens and 1001 + 5 = 1006 joint
    // outputs, the same width create requires of the model's logits.
    const int tokens = static_cast<int>(contract_.blank) + 1;
    auto networks = TdtTwoLayerBeamNetworks::load(QDir(folder.value()).filePath(DecoderWeights::tdtTwoLayerDecoderFile), tokens,
                                                  tokens + static_cast<int>(contract_.durations.size()), static_cast<int>(encoderWidth));
    if (!networks) return unexpected(networks.error());
    // Assigned only after a successful load, so a failure leaves the pointer null and the next
    // call tries again.
    d.beamNetworks = std::move(networks).value();
  }
  auto encoded = d.windows->encode(samples, requestWindowSamples_, check);
  if (!encoded) return unexpected(encoded.error());
  const auto frames = static_cast<int>(encoded.value().frames);
  // search is given only the frame count, so the encoder features have to be put into the networks
  // first, on each call.
  d.beamNetworks->project(*encoded.value().features, frames);
  const V3GreedyDecoding::Rules rules{static_cast<int>(contract_.blank),
                                      std::vector<int>(contract_.durations.begin(), contract_.durations.end()),
                                      static_cast<int>(config_.maxSymbols)};
  return ParakeetBeamSearch::search(*d.beamNetworks, frames, beamSize, nbest, normalizeScores, rules, {pieces_, config_.punctuation}, check);
}
// Groups with wordPunctuation_, which create took from the vocabulary, while detokenizing uses
// config_.punctuation.
std::vector<ParakeetWord> ParakeetTdtV3::words(const Result& result) const {
  return ParakeetWords::group(result, pieces_, wordPunctuation_, !contract_.durations.empty());
}

// The sign is tested before the cast, which would turn -1 into a huge index. The blank id equals
// pieces_.size(), so it gives an empty string too.
QString ParakeetTdtV3::piece(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= pieces_.size()) return {};
  return pieces_[static_cast<size_t>(id)];
}

}  // namespace pellumar::parakeetruntime
