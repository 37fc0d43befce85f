/*
 * Builds the list of speech engines the program offers, with descriptors, licences, attributions,
 * download addresses, sizes and digests. A table in fixedEngines goes row by row through build,
 * two engines have builders of their own, and each verified Whisper model is turned into an engine
 * by whisperEngine. engines() joins these once and allEngines() appends the reserved ones;
 * engine() searches that list by canonical id. The lists are built on first call and kept, so the
 * references handed out stay valid while the program runs. Where a repository owner is unknown, a
 * marker takes its place and is kept out of shown text.
 */
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/NimbraModelBundle.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar {

// Gives the "owner/name" part of the source repository, for example
// "Tidewright/Tavrino-Quenby-EN". The result is empty for an engine without a repository, for an
// address on another host and for one whose owner is still the marker.
std::optional<QString> VerifiedEngine::wrappedModelID() const {
  if (!sourceRepository) return std::nullopt;
  const QUrl url(*sourceRepository);
  if (!url.isValid() || url.host() != VerifiedModelCatalog::hubHost) return std::nullopt;
  // Empty parts are skipped, so a trailing slash makes no difference. Owner and name give two
  // components, and 2 + 1 passes the test below; an owner alone gives 1 + 1 and is refused.
  const QStringList components = url.path().split(u'/', Qt::SkipEmptyParts);
  // The root plus at least owner and name.
  if (components.size() + 1 <= 2) return std::nullopt;
  // A repository whose owner is not known yet has no id to show.
  if (components.contains(notYetPinned)) return std::nullopt;
  return components.join(u'/');
}

std::optional<QString> VerifiedEngine::downloadFilename() const {
  if (!downloadURL) return std::nullopt;
  // QUrl::fileName takes the last part of the path without the query, so "?download=true" does not
  // end up in the name.
  return downloadURL->fileName();
}

namespace VerifiedEngineCatalog {

namespace {

const QString& hub = VerifiedModelCatalog::hubBaseURL;
const QString standardPrivacyNote = QStringLiteral("On-device engine. No audio leaves this computer.");

// Matches the licence name letter for letter as the rows spell it. A name without a branch here
// gets a null string, so a new licence in the table needs its address added as well.
QString licenseURL(const QString& license) {
  if (license == u"CC-BY-4.0") return QStringLiteral("https://creativecommons.org/licenses/by/4.0/");
  if (license == u"Apache-2.0") return QStringLiteral("https://www.apache.org/licenses/LICENSE-2.0");
  if (license == u"NVIDIA Open Model License") {
    return QStringLiteral("https://www.nvidia.com/en-us/agreements/enterprise-software/nvidia-open-model-license/");
  }
  if (license == u"OpenMDW-1.1") return QStringLiteral("https://openmdw.ai/license/");
  if (license == u"Apple Software License") {
    return QStringLiteral("https://www.apple.com/legal/sla/docs/macOSSonoma.pdf");
  }
  return {};
}

// This repository serves several rows, and its name also appears in the attribution of Parakeet
// Ultra, so both come from one place.
QString parakeetGGUFRepository() { return parakeetGGUFRepositoryOwner + QStringLiteral("/parakeet-cpp-gguf"); }
QString omnilingualRepository() {
  return omnilingualRepositoryOwner +
         QStringLiteral("/sherpa-onnx-omnilingual-asr-1600-languages-1B-ctc-v2-int8-2026-02-05");
}
// Spells the same repository path as cohereSet in PinnedModelSet.cpp; the two have to change
// together, or the address shown and the files fetched part ways.
QString cohereRepository() { return cohereRepositoryOwner + QStringLiteral("/cohere-transcribe-onnx-int8"); }

// A sentence of an attribution that names a repository owner who is not known yet is left out,
// so that no user ever reads the marker.
QString whenKnown(const QString& owner, const QString& sentence) { return owner == notYetPinned ? QString() : sentence; }

// Parses one joined string, unlike PinnedModelSet::fileAddress, which sets the parts separately. A
// # or ? in a file name would therefore cut the path short; plain names like those in the table
// are fine.
QUrl downloadAddress(const QString& repositoryPath, const QString& revision, const QString& file) {
  return QUrl(hub + u'/' + repositoryPath + QStringLiteral("/resolve/") + revision + u'/' + file +
              QStringLiteral("?download=true"));
}

// One row of the engine table. The rows are filled by position, so a field added or moved here
// shifts the meaning of each row below, and neighbouring fields of the same type would swap
// without a compile error.
struct Fixed {
  const char* id;
  const char* displayName;
  EngineFamily family;
  std::vector<SupportedLanguage> languages;
  const char* format;
  const char* publisher;
  const char* license;
  QString attribution;
  const char* runtimeIdentifier;
  // The model's own page, from which wrappedModelID takes the id. It can differ from the download
  // repository: Parakeet Ultra names "moondream/parakeet-ultra" here but fetches a GGUF conversion
  // from elsewhere.
  QString sourceRepositoryPath;
  QString downloadRepositoryPath;
  // For an engine made of several files this names one of them, such as the encoder or a
  // configuration file.
  QString file;
  // Belongs to the download repository, because it is put into that repository's path.
  QString revision;
  // Covers the whole bundle where there is one, so it can be far larger than the file named above.
  qint64 sizeBytes;
  // Digest of the named file alone, or the notYetPinned marker where none is known.
  QString sha256;
};

// Turns a row into an engine. The privacy note is the same for each row, and the licence address
// follows from the licence name, so a row cannot carry a mismatched pair.
VerifiedEngine build(const Fixed& row) {
  const QString license = QString::fromUtf8(row.license);
  EngineDescriptor descriptor{QString::fromUtf8(row.id),
                              QString::fromUtf8(row.displayName),
                              row.family,
                              row.languages,
                              true,
                              false,
                              QString::fromUtf8(row.format),
                              QString::fromUtf8(row.publisher),
                              license,
                              licenseURL(license),
                              row.attribution,
                              standardPrivacyNote};
  return VerifiedEngine{std::move(descriptor),
                        QString::fromUtf8(row.runtimeIdentifier),
                        hub + u'/' + row.sourceRepositoryPath,
                        row.revision,
                        downloadAddress(row.downloadRepositoryPath, row.revision, row.file),
                        row.sha256,
                        row.sizeBytes};
}

// Comes with the system, so repository, revision, address, digest and size are all empty. Code
// that reads these optionals must expect that; wrappedModelID and downloadFilename return nothing
// for this engine.
VerifiedEngine systemSpeech() {
  const QString license = QStringLiteral("Apple Software License");
  EngineDescriptor descriptor{QStringLiteral("apple-speech"),
                              QStringLiteral("Apple Speech Analyzer"),
                              EngineFamily::systemSpeech,
                              {},
                              false,
                              false,
                              QStringLiteral("SpeechAnalyzer (on-device)"),
                              QStringLiteral("Apple"),
                              license,
                              licenseURL(license),
                              QStringLiteral("On-device speech recognition provided by Apple Speech framework on macOS."),
                              QStringLiteral("Built into macOS. Nothing to download. Audio stays on the device.")};
  return VerifiedEngine{std::move(descriptor), QStringLiteral("apple.speech.on-device"), std::nullopt, std::nullopt,
                        std::nullopt,          std::nullopt,                             std::nullopt};
}

// Both forms of the in-house multilingual model share everything but their files.
VerifiedEngine tavrinoNimbra(bool coreML) {
  // The two repositories hold different files, so repository, revision, file name, digest and size
  // must all follow the same flag; a mixed pair would give an address that does not exist.
  const QString repository = coreML ? NimbraModelBundle::repository
                                    : QStringLiteral("Tidewright/Tavrino-Nimbra-Multilingual-GGUF");
  const QString revision = coreML ? NimbraModelBundle::revision : tavrinoNimbraGGUFRevision;
  // The Core ML form is a folder of 17 files, and its config.json represents it as the download
  // file. Digest and size below follow suit: the digest is that of config.json, the size that of
  // the whole bundle, 1,267,681,890 bytes against 940,663,744 for the single GGUF file.
  const QString file = coreML ? QStringLiteral("config.json") : QStringLiteral("nimbra-step500-q8_0.gguf");
  const QString id = coreML ? QStringLiteral("tavrino-nimbra-multilingual-coreml")
                            : QStringLiteral("tavrino-nimbra-multilingual-gguf");
  const QString license = QStringLiteral("CC-BY-4.0");
  EngineDescriptor descriptor{id,
                              coreML ? QStringLiteral("Tavrino Nimbra · Core ML") : QStringLiteral("Tavrino Nimbra · GGUF"),
                              EngineFamily::parakeetTDT,
                              LanguageProfile::parakeetTDTv3Languages(),
                              true,
                              false,
                              coreML ? QStringLiteral("Core ML FP16 (TidewrightAudio)")
                                     : QStringLiteral("GGUF Q8_0 (parakeet.cpp)"),
                              QStringLiteral("Tidewright"),
                              license,
                              licenseURL(license),
                              QStringLiteral("NVIDIA Parakeet TDT 0.6B v3 fine-tuned by Tidewright."),
                              standardPrivacyNote};
  const QString repositoryAddress = hub + u'/' + repository;
  // The id doubles as the runtime identifier here, whereas the table rows give the two separately.
  return VerifiedEngine{std::move(descriptor),
                        id,
                        repositoryAddress,
                        revision,
                        QUrl(repositoryAddress + QStringLiteral("/resolve/") + revision + u'/' + file +
                             QStringLiteral("?download=true")),
                        coreML ? NimbraModelBundle::configSHA256() : tavrinoNimbraGGUFSHA256,
                        coreML ? NimbraModelBundle::totalBytes() : qint64{940'663'744}};
}


// Copies the "en" entry out of the given list, so its fields stay those of the language catalogue.
// If the list has no such entry, the result is empty.
std::vector<SupportedLanguage> englishOnly(const std::vector<SupportedLanguage>& languages) {
  for (const auto& language : languages) {
    if (language.code == QStringLiteral("en")) return {language};
  }
  return {};
}

// The order comes from the 14 codes below, not from the argument: a list in the order ar, de, en
// comes out as en, de, ar. A code the argument lacks is left out without notice.
std::vector<SupportedLanguage> cohereLanguages(const std::vector<SupportedLanguage>& languages) {
  std::vector<SupportedLanguage> result;
  for (const char* code : {"en", "de", "fr", "it", "es", "pt", "nl", "pl", "el", "ar", "ja", "zh", "vi", "ko"}) {
    for (const auto& language : languages) {
      if (language.code == QLatin1String(code)) {
        result.push_back(language);
        // Takes the first entry for a code, so a duplicate in the argument does not appear twice.
        break;
      }
    }
  }
  return result;
}

}  // namespace

// The order of the calls is the order of the list, and engines() appends the Whisper models after
// it. The languages given are used for the English-only rows and for Cohere; other rows take
// theirs from LanguageProfile or leave the list empty.
std::vector<VerifiedEngine> fixedEngines(const std::vector<SupportedLanguage>& languages) {
  const auto english = englishOnly(languages);
  const auto parakeetV3 = LanguageProfile::parakeetTDTv3Languages();
  const QString gguf = parakeetGGUFRepository();
  std::vector<VerifiedEngine> list;
  // Matches the 15 entries pushed below and merely saves reallocations; a further entry would
  // still be fine.
  list.reserve(15);
  list.push_back(systemSpeech());
  // The attribution is joined from sentences that carry their own trailing space. If whenKnown
  // drops the middle one, the text still runs on cleanly from the languages to the runtime.
  list.push_back(build({"parakeet-ultra", "Parakeet Ultra", EngineFamily::parakeetTDT, parakeetV3,
                        "GGUF (parakeet.cpp v0.5.0)", "Moondream", "CC-BY-4.0",
                        QStringLiteral("Parakeet Ultra by Moondream, trained further from NVIDIA Parakeet TDT 0.6B v3. "
                                       "The same 25 European languages. ") +
                            whenKnown(parakeetGGUFRepositoryOwner,
                                      QStringLiteral("GGUF conversion by ") + gguf + QStringLiteral(". ")) +
                            QStringLiteral("Runtime: parakeet.cpp (MIT) v0.5.0."),
                        "moondream.parakeet.ultra", "moondream/parakeet-ultra", gguf, "ultra-q8_0.gguf",
                        parakeetUltraRevision, 941'517'728, notYetPinned}));
  // The source page is Mistral's, while address and revision belong to the handy-computer
  // conversion; a new revision has to be taken from the latter.
  list.push_back(build({"voxtral-mini-4b-realtime", "Voxtral Realtime", EngineFamily::voxtralRealtime,
                        LanguageProfile::voxtralRealtimeLanguages(), "GGUF Q4_K_M (transcribe.cpp v0.4.0)",
                        "Mistral AI", "Apache-2.0",
                        QStringLiteral("Voxtral Mini 4B Realtime 2602 by Mistral AI. Writes with punctuation while you "
                                       "speak, in 13 languages. GGUF conversion by handy-computer. Runtime: "
                                       "transcribe.cpp (MIT) v0.4.0."),
                        "mistral.voxtral.mini.4b.realtime.2602", "mistralai/Voxtral-Mini-4B-Realtime-2602",
                        "handy-computer/Voxtral-Mini-4B-Realtime-2602-gguf", "Voxtral-Mini-4B-Realtime-2602-Q4_K_M.gguf",
                        voxtralRealtimeRevision, 2'830'493'984, notYetPinned}));
  // Shares its family and its single language with the Core ML row that follows, but not its
  // files: this one is a single GGUF file whose digest is still the marker.
  list.push_back(build({"parakeet-unified-en", "Parakeet Unified", EngineFamily::parakeetUnified, english,
                        "GGUF (transcribe.cpp v0.4.0)", "NVIDIA", "NVIDIA Open Model License",
                        QStringLiteral("Parakeet Unified EN 0.6B by NVIDIA: one English model for live words and whole "
                                       "recordings. GGUF conversion by handy-computer. Runtime: transcribe.cpp (MIT) "
                                       "v0.4.0."),
                        "nvidia.parakeet.unified.en.0.6b", "nvidia/parakeet-unified-en-0.6b",
                        "handy-computer/parakeet-unified-en-0.6b-gguf", "parakeet-unified-en-0.6b-Q8_0.gguf",
                        parakeetUnifiedRevision, 731'357'568, notYetPinned}));
  // Address and digest refer to the configuration file, the size to the whole bundle. Comparing
  // the downloaded file's length with this size would therefore fail.
  list.push_back(build({"parakeet-unified-en-coreml", "Parakeet Unified (CPU)", EngineFamily::parakeetUnified,
                        english, "Core ML INT8 (TidewrightAudio)", "NVIDIA", "NVIDIA Open Model License",
                        QStringLiteral("Parakeet Unified EN 0.6B by NVIDIA. English-only. Converted to Core ML (INT8 "
                                       "encoder weights) by Tidewright; decoded on the processor here."),
                        "nvidia.parakeet.unified.en.0.6b.coreml", "Tidewright/Parakeet-Unified-EN-0.6B-CoreML",
                        "Tidewright/Parakeet-Unified-EN-0.6B-CoreML", parakeetUnifiedCoreMLConfigPath,
                        parakeetUnifiedCoreMLRevision, parakeetUnifiedCoreMLBundleSizeBytes,
                        parakeetUnifiedCoreMLConfigSHA256}));
  // The owner is put in brackets in mid-sentence, so the full stop opens the next piece. Without a
  // known owner the text reads "by sherpa-onnx. Runtime: ONNX Runtime."
  list.push_back(build({"omnilingual-asr-1b", "Omnilingual ASR", EngineFamily::omnilingualASR, {}, "ONNX INT8 (CTC)",
                        "Meta", "Apache-2.0",
                        QStringLiteral("Omnilingual ASR CTC 1B v2 by Meta: more than 1,600 languages. INT8 ONNX export "
                                       "by sherpa-onnx") +
                            whenKnown(omnilingualRepositoryOwner,
                                      QStringLiteral(" (") + omnilingualRepositoryOwner + u')') +
                            QStringLiteral(". Runtime: ONNX Runtime."),
                        "meta.omnilingual.asr.ctc.1b.v2", omnilingualRepository(), omnilingualRepository(),
                        omnilingualModelFilename, omnilingualRevision, omnilingualBundleSizeBytes,
                        omnilingualModelSHA256}));
  // Names the weights file and its digest, while the size is that of the bundle; qwen3Set lists
  // the five files that are fetched for it.
  list.push_back(build({"qwen3-asr-0.6b", "Qwen3-ASR 0.6B", EngineFamily::qwen3ASR, {}, "MLX safetensors (6-bit)",
                        "Qwen / Alibaba", "Apache-2.0",
                        QStringLiteral("Qwen3-ASR 0.6B by Qwen. 6-bit MLX conversion by mlx-community. Runtime: "
                                       "mlx-audio (MIT)."),
                        "qwen.qwen3.asr.0.6b", "mlx-community/Qwen3-ASR-0.6B-6bit", "mlx-community/Qwen3-ASR-0.6B-6bit",
                        qwen3WeightsFilename, qwen3ASRRevision, qwen3BundleSizeBytes, qwen3WeightsSHA256}));
  // Uses the same repository and revision constant as "parakeet-tdt-v2" below, so moving that
  // revision changes the address of both. Parakeet Ultra has a revision of its own in this
  // repository.
  list.push_back(build({"nemotron-speech-multilingual", "NVIDIA Nemotron 3.5 Multilingual 0.6B",
                        EngineFamily::nemotronSpeech, LanguageProfile::nemotronLanguages(), "GGUF (parakeet.cpp v0.5.0)",
                        "NVIDIA", "OpenMDW-1.1",
                        QStringLiteral("Nemotron 3.5 ASR Streaming 0.6B by NVIDIA. Runtime: parakeet.cpp v0.5.0 (MIT)."),
                        "nvidia.nemotron.speech.0.6b", "nvidia/nemotron-3.5-asr-streaming-0.6b", gguf,
                        "nemotron-3.5-asr-streaming-0.6b-q8_0.gguf", parakeetGGUFRevision, 983'696'512, notYetPinned}));
  // The whisper.cpp conversion, the one form of this model the Parakeet library built here reads.
  list.push_back(build({"parakeet-tdt-v3", "NVIDIA Parakeet TDT 0.6B V3", EngineFamily::parakeetTDT, parakeetV3,
                        "ggml (whisper.cpp Parakeet)", "NVIDIA", "CC-BY-4.0",
                        QStringLiteral("Parakeet TDT 0.6B v3 by NVIDIA. Converted for whisper.cpp by ggml-org. "
                                       "Runtime: whisper.cpp Parakeet (MIT)."),
                        "nvidia.parakeet.tdt.v3", "nvidia/parakeet-tdt-0.6b-v3", parakeetWhisperCppRepository,
                        parakeetTDTv3WhisperCppFilename, parakeetWhisperCppRevision, parakeetTDTv3WhisperCppSizeBytes,
                        parakeetTDTv3WhisperCppSHA256}));
  // The speech package's recogniser over the same whisper.cpp conversion as "parakeet-tdt-v3": one
  // download serves both; this engine adds ranked readings from the beam search, which place the
  // user's vocabulary words where the recogniser was unsure.
  list.push_back(build({"parakeet-tdt-v3-coreml", "NVIDIA Parakeet TDT 0.6B V3 (with alternatives)",
                        EngineFamily::parakeetTDT, parakeetV3, "ggml (whisper.cpp Parakeet, TidewrightAudio)", "NVIDIA",
                        "CC-BY-4.0",
                        QStringLiteral("Parakeet TDT 0.6B v3 by NVIDIA. Multilingual (25 European languages). Adds "
                                       "ranked alternatives from a beam search, so that your vocabulary words are "
                                       "placed where a word was uncertain. Shares its model file with NVIDIA Parakeet "
                                       "TDT 0.6B V3. Converted for whisper.cpp by ggml-org."),
                        "nvidia.parakeet.tdt.v3.alternatives", "nvidia/parakeet-tdt-0.6b-v3", parakeetWhisperCppRepository,
                        parakeetTDTv3WhisperCppFilename, parakeetWhisperCppRevision, parakeetTDTv3WhisperCppSizeBytes,
                        parakeetTDTv3WhisperCppSHA256}));
  // Source and download are the same repository. As in the other Core ML rows, the address leads
  // to a configuration file and the size counts the whole bundle.
  list.push_back(build({"tavrino-quenby-en-coreml", "Tavrino Quenby (CPU)", EngineFamily::parakeetTDT, english,
                        "Core ML 6-bit (TidewrightAudio)", "Pellumar", "CC-BY-4.0",
                        QStringLiteral("Tavrino Quenby EN 1.0 by Pellumar: NVIDIA's Parakeet TDT 0.6B v3 (CC BY 4.0) with "
                                       "its top encoder layers, predictor and joint fine-tuned by Tidewright on Common "
                                       "Voice 17 English and the AMI Meeting Corpus. English-only. Not an NVIDIA release. "
                                       "Encoder weights 6-bit palettized for Core ML; decoded on the processor here."),
                        "pellumar.tavrino.quenby.en.coreml", "Tidewright/Tavrino-Quenby-EN", "Tidewright/Tavrino-Quenby-EN",
                        tavrinoQuenbyCoreMLConfigPath, tavrinoQuenbyCoreMLRevision, tavrinoQuenbyCoreMLBundleSizeBytes,
                        tavrinoQuenbyCoreMLConfigSHA256}));
  // Both forms are listed as separate engines with ids of their own, Core ML first.
  list.push_back(tavrinoNimbra(true));
  list.push_back(tavrinoNimbra(false));
  list.push_back(build({"parakeet-tdt-v2", "NVIDIA Parakeet TDT 0.6B V2", EngineFamily::parakeetTDT, english,
                        "GGUF (parakeet.cpp v0.5.0)", "NVIDIA", "CC-BY-4.0",
                        QStringLiteral("Parakeet TDT 0.6B v2 by NVIDIA. English-only. Runtime: parakeet.cpp (MIT) v0.5.0."),
                        "nvidia.parakeet.tdt.v2", "nvidia/parakeet-tdt-0.6b-v2", gguf, "tdt-0.6b-v2-q8_0.gguf",
                        parakeetGGUFRevision, 903'835'936, notYetPinned}));
  // The sentence about the export is composed even for an unknown owner, marker included;
  // whenKnown then discards it. The digest is that of the encoder, one of the five files in
  // cohereSet.
  list.push_back(build({"cohere-transcribe", "Cohere Transcribe", EngineFamily::cohereTranscribe,
                        cohereLanguages(languages), "ONNX INT8 (encoder-decoder)", "Cohere Labs", "Apache-2.0",
                        QStringLiteral("Cohere Transcribe 03-2026 by Cohere Labs. 2B parameter Conformer encoder-decoder, "
                                       "14 languages.") +
                            whenKnown(cohereRepositoryOwner,
                                      QStringLiteral(" INT8 ONNX export by ") + cohereRepository() + u'.'),
                        "cohere.transcribe.onnx", cohereRepository(), cohereRepository(), cohereEncoderFilename,
                        cohereRevision, cohereBundleSizeBytes, cohereEncoderSHA256}));
  return list;
}

// The engine takes over the model's id, so one id serves both catalogues, and adds a
// "whisper.cpp." prefix for the runtime identifier. The licence address comes from the model
// itself, not from licenseURL.
VerifiedEngine whisperEngine(const VerifiedModel& model) {
  EngineDescriptor descriptor{model.id,     model.displayName, EngineFamily::whisper, {},
                              true,         false,             model.format,          model.publisher,
                              model.license, model.licenseURL, model.attribution,     standardPrivacyNote};
  return VerifiedEngine{std::move(descriptor), QStringLiteral("whisper.cpp.") + model.id, model.sourceRepository,
                        model.sourceRevision,  model.downloadURL(),                       model.sha256,
                        model.fileSizeBytes};
}

// Fixed engines come first, then one engine per verified Whisper model. Building on the first call
// rather than at load time means file-level strings such as standardPrivacyNote are ready,
// provided no other file's start-up code calls this.
const std::vector<VerifiedEngine>& engines() {
  static const std::vector<VerifiedEngine> list = [] {
    std::vector<VerifiedEngine> all = fixedEngines(LanguageCatalog::languages());
    for (const auto& model : VerifiedModelCatalog::models()) all.push_back(whisperEngine(model));
    return all;
  }();
  return list;
}

// An empty list for now, which makes allEngines equal in content to engines; entries added here
// would be found by engine() without joining the list that engines() returns.
const std::vector<VerifiedEngine>& reservedEngines() {
  static const std::vector<VerifiedEngine> list;
  return list;
}

const std::vector<VerifiedEngine>& allEngines() {
  static const std::vector<VerifiedEngine> list = [] {
    std::vector<VerifiedEngine> all = engines();
    // Reserved engines go last, so on a shared id engine() returns the offered one.
    all.insert(all.end(), reservedEngines().begin(), reservedEngines().end());
    return all;
  }();
  return list;
}

// The id is made canonical first, so an alias known to EngineIdentifiers finds its engine. The
// first match is returned as a copy, and an unknown id gives an empty result.
std::optional<VerifiedEngine> engine(const QString& id) {
  const QString canonical = EngineIdentifiers::canonical(id);
  for (const auto& entry : allEngines()) {
    if (entry.descriptor.id == canonical) return entry;
  }
  return std::nullopt;
}

}  // namespace VerifiedEngineCatalog

}  // namespace pellumar
