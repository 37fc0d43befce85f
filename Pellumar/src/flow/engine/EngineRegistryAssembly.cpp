/*
 * Turns what lies in the models folder into a list of speech engines and gives that list a
 * fallback order. makeEngineRegistry calls installedEngines, which looks for files and hands
 * presets to the maker functions it was given; a null answer from a maker leaves that engine out.
 * The native functions further down build engines over this system's libraries, media reader and
 * catalogue. As a rule, absent files give null, while files that are there but cannot run give an
 * engine that carries the reason. The recognizer presets share one model store, held in function
 * statics under a mutex and made anew when its key changes.
 */
#include "flow/engine/EngineRegistryAssembly.h"

#include "flow/engine/EngineUnavailableReasons.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/EngineRecommendationEngine.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/platform/speech/UnavailableSystemSpeechRecognizer.h"
#include "pellumar/platform/qwen3asr/UnavailableQwen3AsrRuntime.h"
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/runtime/engine/parakeetrecognizer/PackageSpeechRecognizerLoader.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeLibrary.h"
#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/tidewright/store/ModelHubSetting.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/settings/SettingsStore.h"

PELLUMAR_LOG_CATEGORY(engineAssemblyLog, "EngineAssembly")
// Quiet unless asked for: with its debug output on, every decode copies its tensors for it.
Q_LOGGING_CATEGORY(parakeetTensorLog, PELLUMAR_LOG_SUBSYSTEM ".ParakeetTensors", QtInfoMsg)

namespace pellumar::app::EngineRegistryAssembly {

namespace {

namespace Ids = EngineIdentifiers;
using Engine = EngineRegistry::Engine;

// A Parakeet preset: its own file name in the models folder, run by the Parakeet engine.
void addParakeetIfFileExists(std::vector<Engine>& engines, const QString& folder, const QString& engineID,
                             const ParakeetEngineMaker& makeParakeet) {
  // An ID without a Parakeet preset gives null here and adds nothing to the list.
  const auto* preset = ParakeetTDTConfiguration::preset(engineID);
  if (!preset) return;
  const QString path = QDir(folder).filePath(preset->modelFilename);
  // Tests the name alone, not the contents: a link to a file passes, a folder of the same name
  // does not.
  if (!QFileInfo(path).isFile()) return;
  // The maker may still decline with null, so that no null engine enters the list.
  if (auto engine = makeParakeet(*preset, path)) engines.push_back(std::move(engine));
}

// A transcribe.cpp preset: its own file name in the models folder, run by the transcribe.cpp engine.
void addTranscribeIfFileExists(std::vector<Engine>& engines, const QString& folder,
                               const TranscribeCppConfiguration& preset, const TranscribeEngineMaker& makeTranscribe) {
  const QString path = QDir(folder).filePath(preset.modelFilename);
  if (!QFileInfo(path).isFile()) return;
  if (auto engine = makeTranscribe(preset, path)) engines.push_back(std::move(engine));
}

// An ONNX engine whose set is in the models folder.
void addOnnxIfInstalled(std::vector<Engine>& engines, const QString& folder, const QString& engineID,
                        const OnnxEngineMaker& makeOnnx) {
  // Unlike the two helpers above, this one looks at no file: the maker gets the folder and must
  // itself answer null when the set is not installed.
  if (auto engine = makeOnnx(engineID, folder)) engines.push_back(std::move(engine));
}

// The set's files with the digests and sizes the engine verifies before it loads them.
std::vector<ModelArtifactVerifier::BundleFile> bundleFiles(const PinnedModelSet& set) {
  std::vector<ModelArtifactVerifier::BundleFile> files;
  for (const auto& file : set.files) files.push_back({file.name, file.sha256, file.sizeBytes});
  return files;
}

// Where a preset whose files cannot run here keeps its configuration inside its folder.
QString recognizerConfigPath(const QString& engineID) {
  // The result is a path relative to the preset's own folder, so a caller joins it to the models
  // folder and the engine ID. Two presets take theirs from the catalogue; other IDs fall through
  // to config.json at the top of the folder.
  if (engineID == Ids::parakeetUnifiedCoreML) return VerifiedEngineCatalog::parakeetUnifiedCoreMLConfigPath;
  if (engineID == Ids::tavrinoQuenbyCoreML) return VerifiedEngineCatalog::tavrinoQuenbyCoreMLConfigPath;
  return QStringLiteral("config.json");
}

// The single-file models (the whisper.cpp conversion): the file sits in the models folder too.
bool isSingleModelFile(const TidewrightAudio::AsrModel& model) {
  // The count is tested first, so front() is not reached on an empty list, and callers may use
  // files.front() once this is true. One file "a.bin" passes; "a.bin" with a second file, or a
  // single "a.onnx", does not. The match is case-sensitive.
  return model.files.size() == 1 && model.files.front().path.endsWith(QStringLiteral(".bin"));
}

// Qwen3-ASR over this system's runtime, which has none: listed, never available, and saying why.
Engine qwen3ASREngine(const QString& modelsDirectory, std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  Qwen3ASREngine::Dependencies dependencies;
  dependencies.runtime = std::make_shared<platform::UnavailableQwen3AsrRuntime>();
  dependencies.mediaReader = platform::systemMediaReader();
  dependencies.pinnedFiles = [] { return Qwen3ASREngine::pinnedFiles(); };
  dependencies.verifications = std::move(verifications);
  return std::make_shared<Qwen3ASREngine>(modelsDirectory, std::move(dependencies));
}

}  // namespace

// The order of the calls below is the order of the returned list, so moving a line reorders the
// engines handed to the registry. Engines from the models folder are found anew at each call;
// nothing is remembered between calls.
std::vector<Engine> installedEngines(const std::shared_ptr<WhisperSpeechEngine>& whisper,
                                     const std::optional<QString>& modelsDirectory,
                                     const ParakeetEngineMaker& makeParakeet,
                                     const TranscribeEngineMaker& makeTranscribe,
                                     const OnnxEngineMaker& makeOnnx,
                                     const ParakeetRecognizerEngineMaker& makeParakeetRecognizer,
                                     const SystemSpeechEngineMaker& makeSystemSpeech,
                                     std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  std::vector<Engine> engines;
  // Asked before the folder is looked at, so the system engine and whisper are listed even without
  // a models directory.
  if (auto system = makeSystemSpeech()) engines.push_back(std::move(system));
  if (whisper) engines.push_back(whisper);
  if (!modelsDirectory) return engines;
  const QString& folder = *modelsDirectory;

  addParakeetIfFileExists(engines, folder, Ids::parakeetUltra, makeParakeet);
  for (const auto& preset : TranscribeCppConfiguration::all()) addTranscribeIfFileExists(engines, folder, preset, makeTranscribe);

  addOnnxIfInstalled(engines, folder, Ids::omnilingualASR, makeOnnx);

  addParakeetIfFileExists(engines, folder, Ids::tavrinoNimbraGGUF, makeParakeet);
  addParakeetIfFileExists(engines, folder, Ids::parakeetTDTv3, makeParakeet);

  // No file test here: the maker gets the models folder rather than a file path, because a
  // recognizer preset may be installed in the store, as a bundle folder or as a single file.
  // parakeetRecognizerPresetIsInstalled decides between these.
  for (const auto& preset : ParakeetRecognizerConfiguration::all()) {
    if (auto engine = makeParakeetRecognizer(preset, folder)) engines.push_back(std::move(engine));
  }

  addParakeetIfFileExists(engines, folder, Ids::parakeetTDTv2, makeParakeet);
  addParakeetIfFileExists(engines, folder, Ids::nemotronSpeech, makeParakeet);
  addOnnxIfInstalled(engines, folder, Ids::cohereTranscribe, makeOnnx);
  // The one use of verifications in this function, so it can be moved. The makers above are not
  // passed it and must bring their own.
  if (Qwen3ASREngine::isInstalled(folder)) engines.push_back(qwen3ASREngine(folder, std::move(verifications)));
  return engines;
}

// Builds the registry in two passes, because the fallback order is worked out from a registry and
// yet is also an argument of one. The first pass holds the same engines with a placeholder order.
EngineRegistry makeEngineRegistry(const std::shared_ptr<WhisperSpeechEngine>& whisper, const Inputs& inputs) {
  auto engines = installedEngines(whisper, inputs.modelsDirectory, inputs.makeParakeet, inputs.makeTranscribe,
                                  inputs.makeOnnx, inputs.makeParakeetRecognizer, inputs.makeSystemSpeech,
                                  inputs.verifications);
  // engines is passed without a move, since the final registry below still needs the list. Whisper
  // alone stands in as the order until the real one is known.
  const EngineRegistry provisional(engines, QStringList{Ids::whisper});
  auto order = EngineRecommendationEngine::fallbackOrder(inputs.profile, inputs.hardware, provisional);
  return EngineRegistry(std::move(engines), std::move(order));
}

// The recogniser handed in is the unavailable one, so this engine is listed without a system
// service behind it. Its languages and clock come from the platform.
Engine nativeSystemSpeechEngine() {
  SystemSpeechEngine::Dependencies dependencies;
  dependencies.recognizer = std::make_shared<platform::UnavailableSystemSpeechRecognizer>();
  dependencies.preferredLanguages = std::make_shared<platform::SystemPreferredLanguages>();
  dependencies.clock = std::make_shared<platform::BootTimeClock>();
  auto engine = std::make_shared<SystemSpeechEngine>(true, std::move(dependencies));
  // Its languages are read in the background once, when the engine list is made at launch (and
  // again whenever it is made anew): the seed codes serve until the answer comes.
  (void)engine->refreshSupportedLanguages();
  return engine;
}

// The everyday form: it forwards to the fuller overload with the verified catalogue and a warm-up
// after loading.
Engine nativeParakeetEngine(const ParakeetTDTConfiguration& preset, const QString& modelPath,
                            std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  return nativeParakeetEngine(preset, modelPath, std::move(verifications),
                              [](const QString& engineID) { return VerifiedEngineCatalog::engine(engineID); },
                              ParakeetWarmUp::afterLoad);
}

Engine nativeParakeetEngine(const ParakeetTDTConfiguration& preset, const QString& modelPath,
                            std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications,
                            std::function<std::optional<VerifiedEngine>(const QString& engineID)> catalogue,
                            ParakeetWarmUp warmUp) {
  ParakeetTDTEngine::Dependencies dependencies;
  // A plain pointer without ownership: the object behind nativeParakeetLibrary() has to outlive
  // the engine made here.
  dependencies.library = &nativeParakeetLibrary();
  dependencies.catalogue = std::move(catalogue);
  // The enum becomes a flag here: afterLoad gives true and any other value false, so a new
  // ParakeetWarmUp value would mean no warm-up until this line knows it.
  dependencies.warmUpAfterLoad = warmUp == ParakeetWarmUp::afterLoad;
  dependencies.verifications = std::move(verifications);
  dependencies.mediaReader = platform::systemMediaReader();
  dependencies.selectAlternative = [](const QString& raw, std::span<const TranscriptWord> words,
                                      std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary) {
    return VocabularyAlternativeSelection::select(raw, words, alternatives, vocabulary);
  };
  return std::make_shared<ParakeetTDTEngine>(preset, modelPath, std::move(dependencies));
}

// Makes a store that downloads into root and also knows of single-file models already lying in the
// models folder. Gives null when the store cannot be created; parakeetRecognizerEngine then makes
// no runnable engine.
std::shared_ptr<TidewrightAudio::ModelStore> parakeetRecognizerStore(const QString& root, const QString& modelsDirectory,
                                                                    ModelDownloadTransport transport,
                                                                    const std::vector<ParakeetRecognizerConfiguration>& presets,
                                                                    const SettingsStore& settings) {
  TidewrightAudio::ModelStoreOptions options;
  options.root = root;
  auto hub = TidewrightAudio::ModelHubSetting::baseURL(settings);
  if (!hub) {
    // A mistyped mirror must not take the engine away: the files are pinned by digest wherever
    // they come from, so the public hub serves as well.
    qCWarning(engineAssemblyLog, "%s; downloading from %s instead", qUtf8Printable(hub.error().errorDescription()),
              qUtf8Printable(TidewrightAudio::ModelHubSetting::defaultValue));
    // The default goes through the same validation as a user's value, so hub has one type on both
    // routes. It has to pass, because hub is dereferenced just below.
    hub = TidewrightAudio::ModelHubSetting::validated(TidewrightAudio::ModelHubSetting::defaultValue);
  }
  options.baseURL = *hub;
  options.transport = std::move(transport);
  options.temporaryFolder = TidewrightAudio::ModelStore::transferFolder(root);
  options.clock = std::make_shared<platform::BootTimeClock>();
  for (const auto& preset : presets) {
    // Presets of several files are skipped, which also makes front() valid on the next line. The
    // shared file is listed by its digest together with its path in the models folder.
    if (!isSingleModelFile(preset.model)) continue;
    const auto& file = preset.model.files.front();
    options.sharedFiles.push_back({file.sha256, QDir(modelsDirectory).filePath(file.path)});
  }
  auto store = TidewrightAudio::ModelStore::create(std::move(options));
  return store ? std::move(store).value() : nullptr;
}

// Returns one store for the whole process for as long as the key stays the same, so that engines
// made at different times work through the same object. A caller holding an earlier store keeps it
// alive through its own pointer after a new one has taken its place here.
std::shared_ptr<TidewrightAudio::ModelStore> sharedParakeetRecognizerStore(
    const QString& modelsDirectory, const std::vector<ParakeetRecognizerConfiguration>& presets, const SettingsStore& settings) {
  const auto root = TidewrightAudio::ModelStore::defaultRoot(platform::XdgFileLocations());
  if (!root) return nullptr;
  // What the store is made of: a changed hub setting or models folder makes a new one.
  QStringList key{*root, modelsDirectory, settings.stringValue(TidewrightAudio::ModelHubSetting::key).value_or(QString())};
  // The digests join the key, so other presets or a changed model file give a new store. With two
  // presets of one and three files the key has 3 + 4 = 7 entries. Their order counts too, as the
  // lists are compared entry by entry.
  for (const auto& preset : presets) {
    for (const auto& file : preset.model.files) key << file.sha256;
  }
  static std::mutex mutex;
  static QStringList madeFor;
  static std::shared_ptr<TidewrightAudio::ModelStore> shared;
  // Held while the store is made, so two threads asking first at the same moment get the same
  // store instead of one each.
  std::lock_guard lock(mutex);
  // A failed creation leaves shared null, and the first test then tries again at the next call
  // although madeFor already equals the key.
  if (!shared || madeFor != key) {
    shared = parakeetRecognizerStore(*root, modelsDirectory, ModelDownloadTransport{}, presets, settings);
    madeFor = key;
  }
  return shared;
}

// A quick test of presence and size that reads no contents, so a file of the right length with
// wrong bytes counts as installed here. There are three places to look: a bundle folder for a
// Nimbra preset, the store for the others, and the models folder for a single-file model.
bool parakeetRecognizerPresetIsInstalled(const ParakeetRecognizerConfiguration& preset, const TidewrightAudio::ModelStore& store,
                                         const QString& modelsDirectory) {
  if (preset.isNimbra()) {
    const QDir bundle(QDir(modelsDirectory).filePath(preset.engineID));
    for (const auto& file : NimbraModelBundle::files()) {
      const QFileInfo info(bundle.filePath(file.path));
      // One missing file, or one a single byte short, makes the whole bundle count as not
      // installed, so an interrupted copy is not offered.
      if (!info.isFile() || info.size() != file.sizeBytes) return false;
    }
    return true;
  }
  // The store is asked first; its no is final for a model of several files, while a single file
  // may still be found in the models folder.
  if (store.isDownloaded(preset.model)) return true;
  if (!isSingleModelFile(preset.model)) return false;
  const auto& file = preset.model.files.front();
  const QFileInfo shared(QDir(modelsDirectory).filePath(file.path));
  return shared.isFile() && shared.size() == file.size;
}

// Asks the source at once, so the answer reflects the log category at this call and does not
// follow later changes. The null argument means that summaries go to the log and are kept nowhere
// else.
std::optional<TidewrightAudio::TensorDiagnostics> tensorDiagnosticsFromLog() {
  return tensorDiagnosticsRecordedIn(nullptr)();
}

// Works in two steps: the returned source is asked whether diagnostics are wanted, and if so it
// gives a function that takes the tensors by name. Both hold summaries by shared ownership, so the
// inner function may outlive the source.
TensorDiagnosticsSource tensorDiagnosticsRecordedIn(std::shared_ptr<ParakeetTensorSummaries> summaries) {
  return [summaries = std::move(summaries)]() -> std::optional<TidewrightAudio::TensorDiagnostics> {
    // Checked when the source is asked, not when it is made, so switching the category on takes
    // effect at the next question. Answering nothing spares the decode the tensor copies.
    if (!parakeetTensorLog().isDebugEnabled()) return std::nullopt;
    return [summaries](const QString& name, const std::vector<float>& values) {
      qCDebug(parakeetTensorLog).noquote() << name << ParakeetTensorSummaries::summaryOf(values);
      // Recording does not depend on the log line: if the category is switched off after the
      // function was handed out, qCDebug prints nothing but the values are still recorded.
      if (summaries) summaries->record(name, values);
    };
  };
}

// Has three outcomes: null when the files are not there, an unavailable engine with its reason
// when the preset cannot run here, and otherwise a working engine over the store.
Engine parakeetRecognizerEngine(const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory,
                                std::shared_ptr<TidewrightAudio::ModelStore> store, std::shared_ptr<SettingsStore> defaults,
                                TensorDiagnosticsSource tensorDiagnostics,
                                std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  // Decided before the store is looked at, so such a preset is listed even when store is null. Its
  // configuration file alone is taken as the sign that the model is present.
  if (const auto reason = preset.unavailableReason()) {
    const QString bundle = QDir(modelsDirectory).filePath(preset.engineID);
    if (!QFileInfo(QDir(bundle).filePath(recognizerConfigPath(preset.engineID))).isFile()) return nullptr;
    return std::make_shared<UnavailableSpeechEngine>(preset.engineID, bundle, *reason);
  }
  // The null test must come first, as the second test dereferences store, and so does the
  // isInstalled callback set below.
  if (!store || !parakeetRecognizerPresetIsInstalled(preset, *store, modelsDirectory)) return nullptr;
  ParakeetRecognizerEngine::Dependencies dependencies;
  dependencies.defaults = std::move(defaults);
  dependencies.mediaReader = platform::systemMediaReader();
  // This computer has no neural engine: the package's runtimes decode on the processor.
  dependencies.loader =
      packageSpeechRecognizerLoader(store, TidewrightAudio::ComputeUnits::cpu, std::move(tensorDiagnostics));
  dependencies.locations = std::make_shared<platform::XdgFileLocations>();
  dependencies.verifications = std::move(verifications);
  dependencies.catalogue = [](const QString& engineID) { return VerifiedEngineCatalog::engine(engineID); };
  // Captures the store and the folder by value, which keeps both alive as long as the engine holds
  // the callback. The question is put to the disk at each call, so files removed later are
  // noticed.
  dependencies.isInstalled = [store, modelsDirectory](const ParakeetRecognizerConfiguration& installed) {
    return parakeetRecognizerPresetIsInstalled(installed, *store, modelsDirectory);
  };
  dependencies.bundleFiles = [] {
    std::vector<ModelArtifactVerifier::BundleFile> files;
    for (const auto& file : NimbraModelBundle::files()) files.push_back({file.path, file.sha256, file.sizeBytes});
    return files;
  };
  dependencies.selectAlternative = [](const QString& raw, std::span<const TranscriptWord> words,
                                      std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary) {
    return VocabularyAlternativeSelection::select(raw, words, alternatives, vocabulary);
  };
  return std::make_shared<ParakeetRecognizerEngine>(preset, std::move(dependencies));
}

Engine nativeParakeetRecognizerEngine(const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory,
                                      std::shared_ptr<SettingsStore> defaults, TensorDiagnosticsSource tensorDiagnostics,
                                      std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  // Without settings there is no hub address to read and so no store, which leaves just the
  // presets that cannot run here. defaults is read in this statement because the next one moves it
  // away.
  auto store = defaults ? sharedParakeetRecognizerStore(modelsDirectory, ParakeetRecognizerConfiguration::all(), *defaults) : nullptr;
  return parakeetRecognizerEngine(preset, modelsDirectory, std::move(store), std::move(defaults), std::move(tensorDiagnostics),
                                  std::move(verifications));
}

Engine nativeTranscribeEngine(const TranscribeCppConfiguration& preset, const QString& modelPath,
                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  TranscribeCppEngine::Dependencies dependencies;
  // As with the Parakeet library, the engine receives an address and not ownership.
  dependencies.library = &nativeTranscribeLibrary();
  dependencies.catalogue = [](const QString& engineID) { return VerifiedEngineCatalog::engine(engineID); };
  dependencies.verifications = std::move(verifications);
  dependencies.mediaReader = platform::systemMediaReader();
  return std::make_shared<TranscribeCppEngine>(preset, modelPath, std::move(dependencies));
}

// The tests run from the most basic obstacle to the last: no files gives null, files without pins
// or without a runner give an unavailable engine with a reason, and then the ID picks the engine
// class.
Engine onnxEngine(const PinnedModelSet& set, const QString& modelsDirectory,
                  const Expected<platform::OnnxRunnerLocation, platform::OnnxError>& runner,
                  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  if (!set.isInstalled(modelsDirectory)) return nullptr;
  const QString location = set.folder(modelsDirectory);
  const auto card = VerifiedEngineCatalog::engine(set.id);
  // A set missing from the catalogue is shown under its ID, so the message has a name in either
  // case.
  const QString name = card ? card->descriptor.displayName : set.id;
  // Comes before the runner test, so a set that lacks both pins and a runner reports the missing
  // pins.
  if (!set.isPinned()) return std::make_shared<UnavailableSpeechEngine>(set.id, location,
                                                                           EngineUnavailableReasons::unpublished(name));
  if (!runner) return std::make_shared<UnavailableSpeechEngine>(set.id, location, runner.error().description());
  auto onnx = platform::makeOnnxRunnerEnvironment(*runner);
  auto media = platform::systemMediaReader();
  // The list is built once, here, and owned by the callback; it does not refer to set, which may
  // be gone when the engine asks. Each call returns a copy.
  auto pinned = [files = bundleFiles(set)] { return files; };
  if (set.id == Ids::cohereTranscribe) {
    CohereTranscribeEngine::Dependencies dependencies;
    dependencies.onnx = std::move(onnx);
    dependencies.mediaReader = std::move(media);
    dependencies.pinnedFiles = std::move(pinned);
    dependencies.verifications = std::move(verifications);
    return std::make_shared<CohereTranscribeEngine>(modelsDirectory, std::move(dependencies));
  }
  if (set.id == Ids::omnilingualASR) {
    OmnilingualASREngine::Dependencies dependencies;
    dependencies.onnx = std::move(onnx);
    dependencies.mediaReader = std::move(media);
    dependencies.pinnedFiles = std::move(pinned);
    dependencies.verifications = std::move(verifications);
    return std::make_shared<OmnilingualASREngine>(modelsDirectory, std::move(dependencies));
  }
  // A set with another ID ends here without an engine, even when installed and pinned: a new ONNX
  // model needs a branch of its own above.
  return nullptr;
}

Engine nativeOnnxEngine(const QString& engineID, const QString& modelsDirectory,
                        std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  // An ID that belongs to no pinned set gives null, which addOnnxIfInstalled treats as not
  // installed.
  const auto set = PinnedModelSets::engineSet(engineID);
  if (!set) return nullptr;
  // The runner is looked for only once the files are there: nothing else needs it.
  if (!set->isInstalled(modelsDirectory)) return nullptr;
  // The runner's location is an argument and would be looked up before onnxEngine could make its
  // own installed test, which is why that test is also made above.
  return onnxEngine(*set, modelsDirectory, platform::locateOnnxRunner(), std::move(verifications));
}

}  // namespace pellumar::app::EngineRegistryAssembly
