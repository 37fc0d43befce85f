/*
 * Turns a model folder into a runtime that is ready to decode, or into the failure of the first
 * check that refuses it. Control starts in create: config.json is decoded, matched against the
 * known contracts and compared with the pinned digests, and only then are the files it names
 * verified, read and loaded. The order matters because later steps rest on earlier ones: the blank
 * id fixes the vocabulary size, and together with the durations it fixes the shapes the model's
 * header must show. The window lengths accepted here are the ones windowSize later chooses from.
 */
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"

#include <QDir>
#include <algorithm>

#include "base/JsonFields.h"
#include "folder/DecoderLayouts.h"
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"

namespace pellumar::parakeetruntime {

namespace parakeettdtv3 {

using ParakeetTensors::DataType;

ParakeetFailure bad(const QString& message) { return ParakeetFailure(ParakeetError::badConfig(message)); }

// At the 16000 Hz that create insists on, these are windows of 5, 10, 15, 20 and 30 seconds;
// checkWindows accepts no other length.
const std::vector<int64_t> kWindowLengths = {80000, 160000, 240000, 320000, 480000};

QString inFolder(const QString& directory, const QString& name) { return QDir(directory).filePath(name); }

// A "tensors" entry is [name, shape, ...]: the rest is ignored, fewer elements fail decoding.
std::optional<std::pair<QString, std::vector<int64_t>>> tensorEntry(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray entry = value.toArray();
  if (entry.size() < 2 || !entry.at(0).isString()) return std::nullopt;
  auto shape = jsonfields::integerList(entry.at(1));
  if (!shape) return std::nullopt;
  return std::make_pair(entry.at(0).toString(), std::move(*shape));
}

// Returns nothing both for an absent list and for a malformed one. The two differ in the state of
// fields: a bad element marks windows as mistyped there, so decodeConfig fails at its final check
// instead of going on as if the folder had no windows.
std::optional<std::vector<ParakeetTdtV3::Window>> windowsOf(jsonfields::Fields& fields) {
  const auto list = fields.optionalArray("windows");
  if (!list) return std::nullopt;
  std::vector<ParakeetTdtV3::Window> windows;
  for (const QJsonValue& value : *list) {
    if (!value.isObject()) {
      fields.mistyped(QStringLiteral("windows"));
      return std::nullopt;
    }
    // The element's reader keeps its own error state, so a failure in it has to be carried over to
    // the outer reader by the ok test below.
    jsonfields::Fields window(value.toObject(), fields.where() + QStringLiteral(" windows"));
    ParakeetTdtV3::Window parsed{window.integer("samples"), window.optionalString("function")};
    if (!window.ok()) {
      fields.mistyped(QStringLiteral("windows"));
      return std::nullopt;
    }
    windows.push_back(parsed);
  }
  return windows;
}

// An absent cpu_decoder is valid and leaves decoding to the model itself. A malformed one fails
// the whole configuration, since its error is passed on to fields.
std::optional<ParakeetTdtV3::CpuDecoder> cpuDecoderOf(jsonfields::Fields& fields) {
  const auto object = fields.optionalObject("cpu_decoder");
  if (!object) return std::nullopt;
  jsonfields::Fields decoder(*object, fields.where() + QStringLiteral(" cpu_decoder"));
  ParakeetTdtV3::CpuDecoder parsed{decoder.string("file"), decoder.string("dtype"), {}};
  for (const QJsonValue& value : decoder.array("tensors")) {
    auto entry = tensorEntry(value);
    if (!entry) {
      decoder.mistyped(QStringLiteral("tensors"));
      // Leaving the loop is enough: the ok test after it drops the entries parsed so far.
      break;
    }
    parsed.tensors.push_back(std::move(*entry));
  }
  if (!decoder.ok()) {
    fields.mistyped(QStringLiteral("cpu_decoder"));
    return std::nullopt;
  }
  return parsed;
}

// Accepts a strictly ascending list drawn from kWindowLengths, each entry named after its seconds.
// windowSize depends on this order, as it takes the first window that is long enough: with
// {480000, 240000} it would choose 30 seconds for a short clip.
Status<ParakeetFailure> checkWindows(const std::vector<ParakeetTdtV3::Window>& windows) {
  const auto refused = [] { return unexpected(bad(QStringLiteral("Expected ordered w<seconds> window functions including w15 and w30"))); };
  if (windows.empty()) return refused();
  int64_t previous = 0;
  bool has15 = false;
  bool has30 = false;
  for (const auto& window : windows) {
    // Starting from 0, this test refuses zero and negative lengths as well as duplicates and
    // descending ones.
    if (window.samples <= previous) return refused();
    if (std::find(kWindowLengths.begin(), kWindowLengths.end(), window.samples) == kWindowLengths.end()) return refused();
    // 240000 / 16000 gives "w15". An entry without a function compares unequal to the expected
    // name and is refused here as well.
    if (window.function != QStringLiteral("w%1").arg(window.samples / 16000)) return refused();
    has15 = has15 || window.samples == 240000;
    has30 = has30 || window.samples == 480000;
    previous = window.samples;
  }
  // The 30-second window has to be present because windowSize returns 480000 for audio that no
  // listed window can hold.
  if (!has15 || !has30) return refused();
  return Done{};
}

// The model's durations as the contract counts them: a model without durations carries the one
// duration 0 in the library's layout.
std::vector<int64_t> contractDurations(const std::vector<int32_t>& durations) {
  // {0} becomes {}, while {0, 1, 2} stays as it is; the logits then grow by 0 or by 3.
  if (durations.size() == 1 && durations.front() == 0) return {};
  return {durations.begin(), durations.end()};
}

// Every file the configuration names beside vocab.json (which it derives from the model and is
// checked against the model's own vocabulary) must be a pinned file of the installed model, with
// its pinned digest: a configuration that names another file, or its own digest for a pinned one,
// is refused before anything it names is read.
Status<ParakeetFailure> checkPinned(const ParakeetTdtV3::Config& config, const ModelManifest::Manifest& pinned) {
  // An empty map means the caller pinned nothing, which leaves the configuration's own digests as
  // the ones to check against.
  if (pinned.empty()) return Done{};
  // create has already made sure that the model and the CPU decoder file are keys of config.files
  // too, so they are looked up twice, with the same outcome.
  std::vector<QString> named{config.model};
  if (config.cpuDecoder) named.push_back(config.cpuDecoder->file);
  for (const auto& [path, digest] : config.files) {
    if (path != QLatin1String("vocab.json")) named.push_back(path);
  }
  for (const QString& path : named) {
    const auto found = pinned.find(path);
    if (found == pinned.end()) {
      return unexpected(bad(QStringLiteral("The model folder's configuration names %1, which is not a file of the installed model").arg(path)));
    }
    const auto listed = config.files.find(path);
    // Both maps must list the path. verify works from the digests in config.files, so a pinned
    // digest takes effect only if the configuration's digest equals it.
    if (listed == config.files.end() || listed->second != found->second) {
      return unexpected(bad(QStringLiteral("The model folder's configuration gives %1 a digest other than the installed model's").arg(path)));
    }
  }
  return Done{};
}

Expected<ParakeetTensors::Tensor, ParakeetFailure> allocated(const std::vector<int64_t>& shape, DataType type) {
  return ParakeetTensors::alignedOutput(shape, type);
}

}  // namespace parakeettdtv3

std::optional<ParakeetTdtV3::Contract> ParakeetTdtV3::Contract::resolve(const Config& config) {
  const std::vector<int64_t> durations = config.durations.value_or(std::vector<int64_t>{});
  // An absent durations list is compared as an empty one; the first test below therefore asks
  // separately whether the list was given.
  const Contract candidate{config.architecture, config.blankId, durations};
  // Here the decoder name may be left out but the durations list may not, while the second
  // contract requires the name "rnnt". Both want vocabulary_size equal to blank_id, as the blank
  // is the id right after the last piece: with 1000 pieces, the ids run from 0 to 999 and the
  // blank is 1000.
  if (candidate == tdtV3() && config.durations && (!config.decoder || *config.decoder == QLatin1String("tdt")) &&
      config.vocabularySize == config.blankId) {
    return candidate;
  }
  if (candidate == unifiedEn() && config.decoder == QStringLiteral("rnnt") && config.vocabularySize == config.blankId) {
    return candidate;
  }
  return std::nullopt;
}

// Checks presence and types only; create judges the values. Errors collect in fields while reading
// goes on, so nothing in config may be relied on before the ok test at the end.
Expected<ParakeetTdtV3::Config, ParakeetFailure> ParakeetTdtV3::decodeConfig(const QByteArray& bytes) {
  auto object = jsonfields::parseObject(bytes, QStringLiteral("config.json"));
  if (!object) return unexpected(object.error());
  jsonfields::Fields fields(object.value(), QStringLiteral("config.json"));
  Config config;
  config.architecture = fields.string("architecture");
  config.decoder = fields.optionalString("decoder");
  config.precision = fields.string("precision");
  config.sampleRate = fields.integer("sample_rate");
  config.windowSamples = fields.integer("window_samples");
  config.blankId = fields.integer("blank_id");
  config.vocabularySize = fields.integer("vocabulary_size");
  config.durations = fields.optionalIntegers("durations");
  config.maxSymbols = fields.integer("max_symbols");
  config.punctuation = fields.strings("punctuation");
  const QJsonObject files = fields.object("files");
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (!it.value().isString()) {
      fields.mistyped(QStringLiteral("files"));
      break;
    }
    config.files[it.key()] = it.value().toString();
  }
  config.model = fields.string("model");
  config.windows = parakeettdtv3::windowsOf(fields);
  config.encoderStages = fields.optionalStrings("encoder_stages");
  config.stagedPreprocessor = fields.optionalBoolean("staged_preprocessor");
  config.cpuDecoder = parakeettdtv3::cpuDecoderOf(fields);
  if (!fields.ok()) return unexpected(fields.error());
  return config;
}

// Restates the model file's header as named tensors, so that create can compare it with the
// contract through ParakeetTensors::validate. No tensor is allocated here.
ParakeetModelFeatures modelFeatures(const parakeetcapi::ParakeetModelDescription& model) {
  using ParakeetTensors::DataType;
  const auto& h = model.header;
  const int64_t layers = h.predictionLayers;
  const int64_t width = h.predictionWidth;
  // Counted after contractDurations, so a model whose one duration is 0 adds nothing to the
  // logits.
  const auto durations = static_cast<int64_t>(parakeettdtv3::contractDurations(model.durations).size());
  ParakeetModelFeatures features;
  features.inputs = {{"targets", {{1, 1}, DataType::int32}},
                     {"h_in", {{layers, 1, width}, DataType::float32}},
                     {"c_in", {{layers, 1, width}, DataType::float32}},
                     {"encoder_step", {{1, h.audioState, 1}, DataType::float32}},
                     {"decoder_step", {{1, width, 1}, DataType::float32}},
                     {"mel", {{1, h.mels}, DataType::float32}}};
  // The logits hold one score per piece, one for the blank and one per duration: 1000 pieces and 5
  // durations give 1000 + 1 + 5 = 1006.
  features.outputs = {{"decoder", {{1, width, 1}, DataType::float32}},
                      {"h_out", {{layers, 1, width}, DataType::float32}},
                      {"c_out", {{layers, 1, width}, DataType::float32}},
                      {"logits", {{1, 1, 1, h.vocabularySize + 1 + durations}, DataType::float32}}};
  return features;
}

// Picks the smallest window that holds the samples. With windows of 240000 and 480000, 100000
// samples give 240000, 240001 give 480000, and 600000 also give 480000. The result can thus be
// shorter than the audio, which transcribeLoaded takes as the sign to split it.
int64_t ParakeetTdtV3::windowSize(int64_t samples) const {
  if (!config_.windows) return defaultWindowSamples;
  for (const auto& window : *config_.windows) {
    if (window.samples >= samples) return window.samples;
  }
  return 480000;
}

// Returns the first failure it meets, and the unique_ptr then frees what was made so far, so a
// caller gets either a fully prepared runtime or none.
Expected<std::unique_ptr<ParakeetTdtV3>, ParakeetFailure> ParakeetTdtV3::create(const Options& options) {
  using namespace parakeettdtv3;
  std::unique_ptr<ParakeetTdtV3> runtime(new ParakeetTdtV3);
  runtime->keepsAllWindows_ = options.keepsAllWindows.value_or(true);
  runtime->allowExperimentalLongAudio_ = options.allowExperimentalLongAudio;

  auto bytes = jsonfields::readFile(inFolder(options.directory, QStringLiteral("config.json")));
  if (!bytes) return unexpected(bytes.error());
  auto decoded = decodeConfig(bytes.value());
  if (!decoded) return unexpected(decoded.error());
  // The reference is bound to the member, so it stays valid to the end of create and shows the
  // values that later methods will read.
  const Config& config = runtime->config_ = std::move(decoded).value();
  // Taken over the same bytes that were decoded, so digest and configuration belong together.
  // verify gets it below and again in alternatives.
  runtime->configSha256_ = ModelManifest::sha256Hex(bytes.value());

  const auto contract = Contract::resolve(config);
  if (!contract || (config.precision != QLatin1String("fp32") && config.precision != QLatin1String("fp16")) ||
      config.sampleRate != 16000 || config.windowSamples != defaultWindowSamples || config.maxSymbols != 10) {
    return unexpected(bad(QStringLiteral("Unsupported v3 tensor/decoder contract")));
  }
  runtime->contract_ = *contract;

  if (config.windows) {
    auto windows = checkWindows(*config.windows);
    if (!windows) return unexpected(windows.error());
  }
  if (config.encoderStages && *config.encoderStages != std::vector<QString>{QStringLiteral("Encoder"), QStringLiteral("EncoderTail")}) {
    return unexpected(bad(QStringLiteral("Unsupported encoder-stage contract")));
  }
  // verify works from config.files, so a file has to be listed there for its digest to be
  // compared. These two lookups refuse a folder whose vocabulary or model is not listed.
  if (!config.files.contains(QStringLiteral("vocab.json"))) return unexpected(bad(QStringLiteral("Missing vocabulary checksum")));
  if (!config.files.contains(config.model)) return unexpected(bad(QStringLiteral("Missing v3 model checksum: ") + config.model));
  if (config.cpuDecoder) {
    const CpuDecoder& cpu = *config.cpuDecoder;
    // The CPU decoder is accepted only for a contract without durations, and its tensor list must
    // equal the layout for blank + 1 tokens, the blank being a token itself.
    if (!contract->durations.empty() || cpu.dtype != QLatin1String("float32") || !config.files.contains(cpu.file) ||
        cpu.tensors != decoderlayouts::rnnt(contract->blank + 1)) {
      return unexpected(bad(QStringLiteral("Unsupported CPU decoder contract")));
    }
  }

  if (auto pinned = checkPinned(config, options.pinnedFiles); !pinned) return unexpected(pinned.error());

  // Runs before vocab.json and the model are opened, so their contents are used only after their
  // digests have passed.
  auto verified = ModelManifest::verify(config.files, options.directory, options.cacheDirectory, runtime->configSha256_);
  if (!verified) return unexpected(verified.error());

  auto vocabularyBytes = jsonfields::readFile(inFolder(options.directory, QStringLiteral("vocab.json")));
  if (!vocabularyBytes) return unexpected(vocabularyBytes.error());
  auto pieces = jsonfields::parseStringArray(vocabularyBytes.value(), QStringLiteral("vocab.json"));
  if (!pieces) return unexpected(pieces.error());
  const QString wrongVocabulary = QStringLiteral("Expected %1 tokenizer pieces").arg(contract->blank);
  // The test for 0 has to come before front(): with a blank of 0 an empty list would pass the size
  // test, and front() on it is undefined.
  if (static_cast<int64_t>(pieces.value().size()) != contract->blank || contract->blank == 0 ||
      pieces.value().front() != QLatin1String("<unk>")) {
    return unexpected(bad(wrongVocabulary));
  }
  runtime->pieces_ = std::move(pieces).value();

  // The model file takes the place of the front end, encoder, predictor and joint: its header
  // must give the shapes their tensors had, and its vocabulary must be vocab.json's.
  const QString modelPath = inFolder(options.directory, config.model);
  auto description = parakeetcapi::describeParakeetModelFile(modelPath);
  if (!description) return unexpected(ParakeetFailure(ParakeetLibraryError{QString::fromStdString(description.error())}));
  // Compared by value, because the shapes below show only how many durations there are: {0, 1} and
  // {0, 2} give logits of equal width.
  if (contractDurations(description.value().durations) != contract->durations) {
    return unexpected(bad(QStringLiteral("Unexpected v3 tensor contract: logits")));
  }
  const ParakeetModelFeatures features = modelFeatures(description.value());
  const int64_t logits = contract->blank + static_cast<int64_t>(contract->durations.size()) + 1;
  // With the durations already equal, the logits width also ties the header's vocabulary size to
  // contract->blank.
  auto shapes = ParakeetTensors::validate(
      features.inputs, features.outputs,
      {{"targets", {1, 1}}, {"h_in", {2, 1, predictorWidth}}, {"c_in", {2, 1, predictorWidth}},
       {"encoder_step", {1, encoderWidth, 1}}, {"decoder_step", {1, predictorWidth, 1}}, {"mel", {1, melBands}}},
      {{"decoder", {1, predictorWidth, 1}}, {"h_out", {2, 1, predictorWidth}}, {"c_out", {2, 1, predictorWidth}},
       {"logits", {1, 1, 1, logits}}});
  if (!shapes) return unexpected(shapes.error());
  const auto& modelPieces = description.value().pieces;
  for (size_t i = 0; i < runtime->pieces_.size(); ++i) {
    // Compared position by position because the index is the token id: the same pieces in another
    // order would turn ids into the wrong text.
    if (runtime->pieces_[i] != QString::fromStdString(modelPieces[i])) return unexpected(bad(wrongVocabulary));
  }
  // From the vocabulary itself, never from the configuration's list: a mark the configuration
  // claims (an inverted question mark, say) would join the word after it to the one before.
  runtime->wordPunctuation_ = ParakeetWords::punctuation(runtime->pieces_);

  // The model is loaded only now, after its description has matched the contract and the
  // vocabulary.
  auto model = ParakeetModel::load(modelPath);
  if (!model) return unexpected(model.error());
  runtime->model_ = std::move(model).value();

  const std::vector<int64_t> state = {2, 1, predictorWidth};
  for (auto [tensor, shape, type] :
       std::initializer_list<std::tuple<ParakeetTensors::Tensor*, std::vector<int64_t>, DataType>>{
           {&runtime->targets_, {1, 1}, DataType::int32},
           {&runtime->hidden_, state, DataType::float32},
           {&runtime->cell_, state, DataType::float32},
           {&runtime->candidateHidden_, state, DataType::float32},
           {&runtime->candidateCell_, state, DataType::float32},
           {&runtime->decoderStep_, {1, predictorWidth, 1}, DataType::float32},
           {&runtime->encoderStep_, {1, encoderWidth, 1}, DataType::float32}}) {
    auto made = allocated(shape, type);
    if (!made) return unexpected(made.error());
    *tensor = std::move(made).value();
  }
  // Comes last because it reads config_, contract_ and keepsAllWindows_ from the runtime.
  auto prepared = runtime->prepareDecoding(options);
  if (!prepared) return unexpected(prepared.error());
  return runtime;
}

}  // namespace pellumar::parakeetruntime
