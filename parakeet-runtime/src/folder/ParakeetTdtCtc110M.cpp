/*
 * Opens a 110M model folder and builds a runtime from it, refusing any folder whose parts
 * disagree. create reads config.json and vocab.json, checks the numbers, the caller's options and
 * the model file's own description, and only then sets up the window rungs, the TDT decoder and
 * the encoder. The order matters: later checks rely on earlier ones, and the costly loading starts
 * after the plans are known to be valid. In CTC-only mode the decoder and the encoder projection
 * are left out.
 */
#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <set>

#include "base/JsonFields.h"
#include "folder/DecoderLayouts.h"
#include "pellumar/parakeetruntime/cache/DecoderWeights.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"
#include "pellumar/parakeetruntime/longaudio/LongAudioPlan110M.h"
#include "pellumar/parakeetruntime/windows/LoadLock.h"
#include "pellumar/parakeetruntime/windows/ParakeetWindowRungs.h"
#include "pellumar/platform/parakeet/ParakeetModelFile.h"

namespace pellumar::parakeetruntime {

namespace parakeet110m {

ParakeetFailure bad(const char* message) { return ParakeetFailure(ParakeetError::badConfig(QString::fromUtf8(message))); }
ParakeetFailure bad(const QString& message) { return ParakeetFailure(ParakeetError::badConfig(message)); }
ParakeetFailure incompatible() { return bad("Incompatible architecture, vocabulary, windows or overlap"); }

// The result points into config, so it lives only as long as config does. It is null when no
// window carries the name that long audio asks for.
const ParakeetTdtCtc110M::Window* longAudioWindow(const ParakeetTdtCtc110M::Config& config) {
  for (const auto& window : config.windows) {
    if (window.function == config.longAudio.windowFunction) return &window;
  }
  return nullptr;
}

// Holds the configuration to the fixed numbers the runtime is built around, and the windows to
// sizes and function names that don't repeat.
bool contractHolds(const ParakeetTdtCtc110M::Config& config, size_t pieces) {
  if (config.sampleRate != 16000 || config.blankId != 1024 || pieces != 1024 || config.encoderFrameSamples != 1280 ||
      config.encoderFrameSeconds != 0.08 || config.tdtDurations != std::vector<int64_t>{0, 1, 2, 3, 4} ||
      config.tdtMaxSymbolsPerFrame < 1 || config.windows.empty()) {
    return false;
  }
  std::set<int64_t> samples;
  std::set<QString> functions;
  for (const auto& window : config.windows) {
    if (window.samples < 320 || window.function.isEmpty()) return false;
    if (!samples.insert(window.samples).second || !functions.insert(window.function).second) return false;
  }
  const auto* longWindow = longAudioWindow(config);
  // The long window must be a whole number of encoder frames: 320000 samples are 250 frames of
  // 1280 and pass, while 240000 would be 187.5 and are refused.
  if (!longWindow || longWindow->samples % config.encoderFrameSamples != 0) return false;
  const double overlap = config.longAudio.overlapSeconds;
  // The overlap is at least one frame (0.08 s) and leaves more than one frame of the window free,
  // so that each window moves forward. For 320000 samples it must stay below 318720, which is
  // 19.92 s.
  return std::isfinite(overlap) && overlap >= 0.08 && overlap * 16000 < static_cast<double>(longWindow->samples - 1280);
}

// What the 110M family's configurations hold, far above the published folder (four windows of up
// to 20 s, 10 symbols per frame): a number past these sizes allocations or loops from a claim.
constexpr int64_t kMostWindows = 16;
constexpr int64_t kMostSymbolsPerFrame = 100;

// Bounds the numbers the contract leaves open, each with its own reason, before any of them sizes
// a buffer, a loop or a plan.
std::optional<QString> boundsProblem(const ParakeetTdtCtc110M::Config& config) {
  if (static_cast<int64_t>(config.windows.size()) > kMostWindows) {
    return QStringLiteral("config.json lists %1 windows; a 110M model folder has at most %2.")
        .arg(config.windows.size())
        .arg(kMostWindows);
  }
  for (const auto& window : config.windows) {
    if (window.samples > EncoderWindow::longestWindowSamples) {
      return QStringLiteral("config.json's window \"%1\" holds %2 samples; a 110M window holds at most %3 (60 s).")
          .arg(window.function)
          .arg(window.samples)
          .arg(EncoderWindow::longestWindowSamples);
    }
    // The finite test is needed because NaN compares false both ways and would pass the two range
    // tests.
    if (!std::isfinite(window.seconds) || window.seconds <= 0 ||
        window.seconds > static_cast<double>(EncoderWindow::longestWindowSamples) / 16000) {
      return QStringLiteral("config.json's window \"%1\" lasts %2 seconds; a 110M window lasts more than 0 and at most 60.")
          .arg(window.function)
          .arg(window.seconds);
    }
  }
  if (config.tdtMaxSymbolsPerFrame > kMostSymbolsPerFrame) {
    return QStringLiteral("config.json's \"tdt_max_symbols_per_frame\" is %1; a 110M model emits at most %2 symbols per frame.")
        .arg(config.tdtMaxSymbolsPerFrame)
        .arg(kMostSymbolsPerFrame);
  }
  return std::nullopt;
}

QString inFolder(const QString& directory, const QString& name) { return QDir(directory).filePath(name); }

// A file the folder must hold, as a plain name inside it.
Status<ParakeetFailure> present(const QString& directory, const QString& name) {
  // A slash is refused so that the name can't lead into another directory; a name such as ".."
  // fails because it isn't a regular file.
  if (name.isEmpty() || name.contains(u'/') || !QFileInfo(inFolder(directory, name)).isFile()) {
    return unexpected(ParakeetFailure(ParakeetError::missingModel(name)));
  }
  return Done{};
}

}  // namespace parakeet110m

// Reads every field before judging any: problems collect in the fields objects, and a single test
// near the end decides. Nested entries have their own object, so each one's failure has to be
// passed up to its parent or it would go unnoticed.
Expected<ParakeetTdtCtc110M::Config, ParakeetFailure> ParakeetTdtCtc110M::decodeConfig(const QByteArray& bytes) {
  auto object = jsonfields::parseObject(bytes, QStringLiteral("config.json"));
  if (!object) return unexpected(object.error());
  jsonfields::Fields fields(object.value(), QStringLiteral("config.json"));
  Config config;
  config.blankId = fields.integer("blank_id");
  config.sampleRate = fields.integer("sample_rate");
  config.tdtDurations = fields.integers("tdt_durations");
  config.tdtMaxSymbolsPerFrame = fields.integer("tdt_max_symbols_per_frame");
  config.encoderFrameSamples = fields.integer("encoder_frame_samples");
  config.encoderFrameSeconds = fields.number("encoder_frame_seconds");
  for (const QJsonValue& value : fields.array("windows")) {
    jsonfields::Fields window(value.toObject(), QStringLiteral("config.json windows"));
    // toObject gives an empty object for a value of another type, so the type itself is tested
    // here.
    if (!value.isObject()) fields.mistyped(QStringLiteral("windows"));
    Window parsed{window.string("function"), window.number("seconds"), window.integer("samples")};
    if (!window.ok()) fields.mistyped(QStringLiteral("windows"));
    config.windows.push_back(parsed);
  }
  jsonfields::Fields longAudio(fields.object("long_audio"), QStringLiteral("config.json long_audio"));
  config.longAudio = {longAudio.string("window_function"), longAudio.number("overlap_seconds"),
                      longAudio.optionalBoolean("adaptive_long_audio")};
  if (!longAudio.ok()) fields.mistyped(QStringLiteral("long_audio"));
  config.stagedPreprocessor = fields.optionalBoolean("staged_preprocessor");
  // A folder without tdt_decoder is valid; create then takes the decoder weights derived from the
  // model file.
  if (const auto decoder = fields.optionalObject("tdt_decoder")) {
    jsonfields::Fields entry(*decoder, QStringLiteral("config.json tdt_decoder"));
    DecoderFile file{entry.string("file"), entry.optionalString("sha256"), {}};
    for (const QJsonValue& tensor : entry.array("tensors")) {
      jsonfields::Fields item(tensor.toObject(), QStringLiteral("config.json tdt_decoder tensors"));
      if (!tensor.isObject()) entry.mistyped(QStringLiteral("tensors"));
      file.tensors.emplace_back(item.string("name"), item.integers("shape"));
      if (!item.ok()) entry.mistyped(QStringLiteral("tensors"));
    }
    if (!entry.ok()) fields.mistyped(QStringLiteral("tdt_decoder"));
    config.tdtDecoder = std::move(file);
  }
  config.model = fields.string("model");
  config.ctcHead = fields.string("ctc_head");
  // Until this test passes, the values in config may be placeholders for fields that were missing
  // or mistyped.
  if (!fields.ok()) return unexpected(fields.error());
  return config;
}

Expected<std::unique_ptr<ParakeetTdtCtc110M>, ParakeetFailure> ParakeetTdtCtc110M::create(const Options& options) {
  using namespace parakeet110m;
  const auto& preferred = options.preferredShortWindowSeconds;
  // The finite test covers NaN, which `<= 0` alone would let through.
  if (options.maximumLoadedWindows < 1 || (preferred && (!std::isfinite(*preferred) || *preferred <= 0))) {
    return unexpected(bad("Invalid window loading policy"));
  }
  std::unique_ptr<ParakeetTdtCtc110M> runtime(new ParakeetTdtCtc110M);
  runtime->ctcFitLastWindow_ = options.ctcFitLastWindow;
  runtime->ctcPipeline_ = options.ctcPipeline;
  runtime->ctcConsistentJoin_ = options.ctcConsistentJoin;
  runtime->ctcOnly_ = options.ctcOnly;
  runtime->maximumLoadedWindows_ = options.maximumLoadedWindows;
  runtime->cacheDirectory_ = options.cacheDirectory.value_or(
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("ParakeetTdtCtc110M/CompiledModels")));
  runtime->carryTdtStateAcrossWindows_ = runtime->usesCarriedTdtState_ = options.carryTdtStateAcrossWindows;

  auto bytes = jsonfields::readFile(inFolder(options.directory, QStringLiteral("config.json")));
  if (!bytes) return unexpected(bytes.error());
  auto decoded = decodeConfig(bytes.value());
  if (!decoded) return unexpected(decoded.error());
  // config refers to the runtime's own copy, so it stays valid for as long as the runtime does.
  const Config& config = runtime->config_ = std::move(decoded).value();
  // Runs before the window list is copied, sorted or used for any plan.
  if (auto problem = boundsProblem(config)) return unexpected(bad(*problem));
  // The caller's choice wins, then the configuration's, and without either the feature is off.
  runtime->adaptiveLongAudio_ = options.adaptiveLongAudio.value_or(config.longAudio.adaptiveLongAudio.value_or(false));

  auto vocabularyBytes = jsonfields::readFile(inFolder(options.directory, QStringLiteral("vocab.json")));
  if (!vocabularyBytes) return unexpected(vocabularyBytes.error());
  auto pieces = jsonfields::parseStringArray(vocabularyBytes.value(), QStringLiteral("vocab.json"));
  if (!pieces) return unexpected(pieces.error());
  runtime->pieces_ = std::move(pieces).value();

  // The sorted copy puts the longest window last, which the overlap check below relies on;
  // config.windows keeps the order of the file.
  runtime->windows_ = config.windows;
  std::stable_sort(runtime->windows_.begin(), runtime->windows_.end(),
                   [](const Window& a, const Window& b) { return a.samples < b.samples; });

  if (options.ctcLongWindowSeconds) {
    // The seconds are compared exactly, so the option must repeat the configured number and not
    // merely come close to it.
    const auto exact = std::find_if(runtime->windows_.begin(), runtime->windows_.end(),
                                    [&](const Window& w) { return w.seconds == *options.ctcLongWindowSeconds; });
    if (!options.ctcOnly || exact == runtime->windows_.end()) {
      return unexpected(bad("CTC long window must name an exported function in CTC-only mode"));
    }
    runtime->ctcLongWindowSamples_ = exact->samples;
  }
  if (const auto overlap = options.ctcLongOverlapSeconds) {
    // The overlap is measured against the chosen CTC window, or against the longest one when none
    // was chosen. An empty list gives a reach of 0, which makes the test below refuse every
    // overlap.
    const int64_t reach = runtime->ctcLongWindowSamples_.value_or(runtime->windows_.empty() ? 0 : runtime->windows_.back().samples);
    if (!options.ctcOnly || !std::isfinite(*overlap) || *overlap < 0.08 || *overlap * 16000 >= static_cast<double>(reach - 1280)) {
      return unexpected(bad("Invalid CTC long overlap"));
    }
    runtime->ctcLongOverlapSeconds_ = overlap;
  }
  // Must come before the adaptive check, which dereferences the long window without a null test.
  if (!contractHolds(config, runtime->pieces_.size())) return unexpected(incompatible());
  // 97281 is the first length that leaves room for a six-second overlap: 6 × 16000 is 96000, plus
  // one frame of 1280 is 97280, and the window must be longer than that.
  if (runtime->adaptiveLongAudio_ && longAudioWindow(config)->samples < 97281) {
    return unexpected(bad("Adaptive long audio needs a window longer than six seconds"));
  }
  if (runtime->ctcLongWindowSamples_) {
    // Without an explicit overlap the larger of the configured one and six seconds applies, so a
    // short CTC window can fail here even though the option itself was valid.
    const double overlap = runtime->ctcLongOverlapSeconds_.value_or(std::max(config.longAudio.overlapSeconds, 6.0));
    if (overlap * 16000 >= static_cast<double>(*runtime->ctcLongWindowSamples_ - 1280)) {
      return unexpected(bad("CTC long window must be larger than its overlap"));
    }
  }
  if (!options.ctcOnly) {
    if (config.tdtDecoder) {
      // The extra token is the blank. The contract has fixed 1024 pieces and five durations, so
      // this comes to 1025 tokens and 1030 outputs.
      const int64_t tokens = static_cast<int64_t>(runtime->pieces_.size()) + 1;
      const int64_t outputs = tokens + static_cast<int64_t>(config.tdtDurations.size());
      if (config.tdtDecoder->tensors != decoderlayouts::tdt(tokens, outputs) || config.tdtDecoder->file.contains(u'/')) {
        return unexpected(bad("Unexpected tdt_decoder layout"));
      }
      auto weights = present(options.directory, config.tdtDecoder->file);
      if (!weights) return unexpected(weights.error());
    } else if (runtime->adaptiveLongAudio_ || options.carryTdtStateAcrossWindows) {
      return unexpected(bad("Carrying TDT state requires the CPU decoder weights"));
    }
  }

  // The model file stands in for the front end, the encoder and the decoder models: it must be
  // there, and its vocabulary, durations and widths must be the ones the configuration states.
  auto modelThere = present(options.directory, config.model);
  if (!modelThere) return unexpected(modelThere.error());
  auto description = parakeetcapi::describeParakeetModelFile(inFolder(options.directory, config.model));
  if (!description) return unexpected(ParakeetFailure(ParakeetLibraryError{QString::fromStdString(description.error())}));
  const auto& model = description.value();
  // Pieces are compared by position as well as by text, since a token id is an index into this
  // list. The size test comes first and keeps the loop within both lists.
  bool samePieces = model.pieces.size() == runtime->pieces_.size();
  for (size_t i = 0; samePieces && i < model.pieces.size(); ++i) {
    samePieces = QString::fromStdString(model.pieces[i]) == runtime->pieces_[i];
  }
  if (!samePieces || std::vector<int64_t>(model.durations.begin(), model.durations.end()) != config.tdtDurations ||
      model.header.predictionWidth != hidden) {
    return unexpected(incompatible());
  }
  auto headThere = present(options.directory, config.ctcHead);
  if (!headThere) return unexpected(headThere.error());
  // Four bytes for each float of a 1025-row weight matrix and its 1025 biases. An audio state of
  // 1024 gives 4 × (1049600 + 1025) = 4202500 bytes. Testing the size here finds a wrong head
  // before any window is loaded.
  const qint64 headBytes = 4 * (1025 * static_cast<qint64>(model.header.audioState) + 1025);
  if (QFileInfo(inFolder(options.directory, config.ctcHead)).size() != headBytes) {
    return unexpected(bad("Unexpected CTC head layout"));
  }
  // Plans whose hand-over ranges could interleave would merge frames out of order: refused here,
  // before anything is loaded, rather than found in the middle of a recording.
  for (const auto& plan : longaudio110m::possiblePlans(runtime->planSettings())) {
    if (!longaudio110m::handOversStayInOrder(plan)) return unexpected(bad("Invalid CTC long overlap"));
  }

  // The rungs come before the decoder and the encoder because both need them: the decoder weights
  // are resolved in the rungs' cache directory, and the encoder runs on their states.
  auto rungs = ParakeetWindowRungs::forRuntime(*runtime, options);
  if (!rungs) return unexpected(rungs.error());
  runtime->rungs_ = std::move(rungs).value();
  std::optional<QString> projection;
  if (!options.ctcOnly) {
    const QString cacheDirectory = runtime->rungs_->cacheDirectory();
    // The lambda limits the lock to resolving the derived weights; it is released before the
    // decoder is loaded from them.
    Expected<QString, ParakeetFailure> derived = [&] {
      const LoadLock lock(cacheDirectory);
      return DecoderWeights::resolve(cacheDirectory, inFolder(options.directory, config.model), DecoderWeights::Kind::tdt,
                                     std::nullopt);
    }();
    if (!derived) return unexpected(derived.error());
    // The projection comes from the derived files even when the folder has its own decoder
    // weights, since the tdt layout has no encoder projection tensors.
    projection = QDir(derived.value()).filePath(DecoderWeights::encoderProjectionFile);
    // The folder's own decoder weights when it has them; else those derived from the model file.
    const QString weights = config.tdtDecoder ? inFolder(options.directory, config.tdtDecoder->file)
                                              : QDir(derived.value()).filePath(DecoderWeights::tdtDecoderFile);
    // Only the folder's own file can bring a checksum from the configuration; derived weights are
    // loaded without one.
    const std::optional<QString> digest = config.tdtDecoder ? config.tdtDecoder->sha256 : std::nullopt;
    const int tokens = static_cast<int>(runtime->pieces_.size()) + 1;
    auto decoder = TdtDecoder::load(weights, tokens, tokens + static_cast<int>(config.tdtDurations.size()), digest);
    if (!decoder) return unexpected(decoder.error());
    runtime->decoder_ = std::move(decoder).value();
  }
  // The encoder refers to the rungs held by the runtime, so the two must stay together. In
  // CTC-only mode projection is empty and the last argument false, which makes the encoder skip
  // the projection.
  auto encoder = Parakeet110MEncoder::create(*runtime->rungs_, inFolder(options.directory, config.ctcHead), projection, !options.ctcOnly);
  if (!encoder) return unexpected(encoder.error());
  runtime->encoder_ = std::make_unique<Parakeet110MEncoder>(std::move(encoder).value());
  return runtime;
}

ParakeetTdtCtc110M::~ParakeetTdtCtc110M() = default;

// Gathers what the long-audio planner needs from options and configuration. create calls it once
// the contract has been checked, so the long window's length is then a real one; the 0 covers a
// configuration without such a window.
longaudio110m::PlanSettings ParakeetTdtCtc110M::planSettings() const {
  const auto* longWindow = parakeet110m::longAudioWindow(config_);
  return {ctcOnly_, ctcLongWindowSamples_, ctcLongOverlapSeconds_, config_.longAudio.overlapSeconds,
          longWindow ? longWindow->samples : 0, adaptiveLongAudio_};
}

}  // namespace pellumar::parakeetruntime
