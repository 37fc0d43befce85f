/*
 * Holds the file lists of downloadable models, with repository, revision, sizes and digests, and
 * derives download addresses, folders and the installed state from them. engineSet and
 * formattingBundle pick a set by engine id or formatting choice, and Catalogue::builtIn gathers
 * both kinds into two maps. A set is plain data, and nothing here downloads or hashes. isInstalled
 * looks at sizes on disk and isPinned at the list alone, so the two answers are independent.
 */
#include "pellumar/core/catalog/PinnedModelSet.h"

#include <QDir>
#include <QFileInfo>

#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {

namespace {

namespace Catalog = VerifiedEngineCatalog;

// The empty fourth value is the directory name, so folder() puts these five files straight into
// the models folder rather than in one of their own.
PinnedModelSet cohereSet() {
  return {EngineIdentifiers::cohereTranscribe,
          Catalog::cohereRepositoryOwner + QStringLiteral("/cohere-transcribe-onnx-int8"),
          Catalog::cohereRevision,
          QString(),
          {{Catalog::cohereEncoderFilename, Catalog::cohereEncoderSizeBytes, Catalog::cohereEncoderSHA256},
           {Catalog::cohereDecoderFilename, Catalog::cohereDecoderSizeBytes, Catalog::cohereDecoderSHA256},
           {Catalog::cohereTokenizerFilename, Catalog::cohereTokenizerSizeBytes, Catalog::cohereTokenizerSHA256},
           {Catalog::cohereEncoderDataFilename, Catalog::cohereEncoderDataSizeBytes, Catalog::cohereEncoderDataSHA256},
           {Catalog::cohereDecoderDataFilename, Catalog::cohereDecoderDataSizeBytes, Catalog::cohereDecoderDataSHA256}},
          {}};
}

// File names must match the repository's, because fileAddress puts them into the download path and
// isInstalled looks for them under the same names.
PinnedModelSet qwen3Set() {
  return {EngineIdentifiers::qwen3ASR,
          QStringLiteral("mlx-community/Qwen3-ASR-0.6B-6bit"),
          Catalog::qwen3ASRRevision,
          Catalog::qwen3DirectoryName,
          {{QStringLiteral("config.json"), Catalog::qwen3ConfigSizeBytes, Catalog::qwen3ConfigSHA256},
           {QStringLiteral("tokenizer_config.json"), Catalog::qwen3TokenizerConfigSizeBytes,
            Catalog::qwen3TokenizerConfigSHA256},
           {QStringLiteral("vocab.json"), Catalog::qwen3VocabSizeBytes, Catalog::qwen3VocabSHA256},
           {QStringLiteral("merges.txt"), Catalog::qwen3MergesSizeBytes, Catalog::qwen3MergesSHA256},
           {Catalog::qwen3WeightsFilename, Catalog::qwen3WeightsSizeBytes, Catalog::qwen3WeightsSHA256}},
          // The engine builds its tokenizer from the vocabulary and merges.
          {QStringLiteral("tokenizer.json")}};
}

PinnedModelSet omnilingualSet() {
  return {EngineIdentifiers::omnilingualASR,
          Catalog::omnilingualRepositoryOwner +
              QStringLiteral("/sherpa-onnx-omnilingual-asr-1600-languages-1B-ctc-v2-int8-2026-02-05"),
          Catalog::omnilingualRevision,
          Catalog::omnilingualDirectoryName,
          {{Catalog::omnilingualTokensFilename, Catalog::omnilingualTokensSizeBytes, Catalog::omnilingualTokensSHA256},
           {Catalog::omnilingualModelFilename, Catalog::omnilingualModelSizeBytes, Catalog::omnilingualModelSHA256}},
          {}};
}

// A formatting model that runs on the local text model: one GGUF file, pinned by size and digest.
// Its folder is its model id, which stored choices and the Models page rely on.
PinnedModelSet textModel(const char* modelID, const char* repository, QString revision, const char* filename,
                         qint64 sizeBytes, const char* sha256) {
  // The model id is passed twice, first as the set's id and then as its directory name. For
  // "qwen3-1.7b-4bit" the single GGUF file therefore lies in a folder of that name below the
  // models folder.
  return {QString::fromLatin1(modelID),
          QString::fromLatin1(repository),
          std::move(revision),
          QString::fromLatin1(modelID),
          {{QString::fromLatin1(filename), sizeBytes, QString::fromLatin1(sha256)}},
          {}};
}

// A formatting bundle: its folder is its model id, and no digest of it is published yet.
PinnedModelSet bundle(const char* modelID, QString repository, std::vector<std::pair<const char*, qint64>> files) {
  PinnedModelSet set{QString::fromLatin1(modelID), std::move(repository), PinnedModelSets::formattingBundleRevision,
                     QString::fromLatin1(modelID), {}, {}};
  // Sizes are recorded even without digests, so progress and the installed check work for these
  // bundles too.
  for (const auto& [name, size] : files) set.files.push_back({QString::fromLatin1(name), size, notYetPinned});
  return set;
}

QString polishRepository(const char* name) {
  return PinnedModelSets::vornPolishRepositoryOwner + u'/' + QString::fromLatin1(name);
}

}  // namespace

// For the vornPolishV32 bundle the seven sizes add up to 2,274,520,190 bytes. An empty list gives
// 0, which overallProgress treats as finished.
qint64 PinnedModelSet::bundleSizeBytes() const {
  qint64 total = 0;
  for (const auto& file : files) total += file.sizeBytes;
  return total;
}

bool PinnedModelSet::isPinned() const {
  // The marker can be just the owner part of "owner/name", so the whole path is searched for it
  // rather than compared with it.
  if (repository.contains(notYetPinned)) return false;
  // Each file is held to the same rule as a single pinned model file. With a branch in place of a
  // revision, the digests are all that tell the published files from changed ones.
  VerifiedModel probe;
  // The probe is a blank VerifiedModel that borrows the rule of VerifiedModel::isPinned. The
  // revision is set once, and the loop swaps in one file's digest after another; the first that
  // fails settles the answer for the whole set.
  probe.sourceRevision = revision;
  for (const auto& file : files) {
    probe.sha256 = file.sha256;
    if (!probe.isPinned()) return false;
  }
  // A set with no files skips the loop, so this last call decides its answer.
  probe.sha256 = QString(64, u'0');
  return probe.isPinned();
}

// Builds the path as repository, "resolve", revision and file name, for example
// "/mlx-community/Qwen3-ASR-0.6B-6bit/resolve/", then the revision, then "/config.json". Setting
// the parts one at a time lets QUrl escape a character such as # in a name instead of reading it
// as the start of a fragment.
QUrl PinnedModelSet::fileAddress(const PinnedModelFile& file, const ModelDownloadSource::ModelHubAddress& hub) const {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(hub.host);
  // With 0 or a negative value the address names no port, and https uses its default, 443.
  if (hub.extraPort > 0) url.setPort(hub.extraPort);
  url.setPath(u'/' + repository + QStringLiteral("/resolve/") + revision + u'/' + file.name);
  url.setQuery(QStringLiteral("download=true"));
  return url;
}

// An empty directory name means the models folder itself; isInstalled resolves its files through
// here, so both agree on the place.
QString PinnedModelSet::folder(const QString& modelsFolder) const {
  return directoryName.isEmpty() ? modelsFolder : QDir(modelsFolder).filePath(directoryName);
}

// Stops at the first file that is absent or of another size. Digests are not compared, so a file
// of the right length with other contents passes. A set with no files counts as installed.
bool PinnedModelSet::isInstalled(const QString& modelsFolder) const {
  const QDir here(folder(modelsFolder));
  for (const auto& file : files) {
    const QFileInfo info(here.filePath(file.name));
    // isFile rules out a folder that happens to have the file's name.
    if (!info.isFile() || info.size() != file.sizeBytes) return false;
  }
  return true;
}

namespace PinnedModelSets {

// Weighs the current file by its size and adds the files already finished. With 100 bytes done,
// half of a 200-byte file and 400 bytes in total this gives (0.5 × 200 + 100) / 400 = 0.5. The
// result is not clamped, so it stays within 0 to 1 only if the inputs fit the total.
double overallProgress(qint64 completedBytes, double fraction, qint64 fileSizeBytes, qint64 totalBytes) {
  // Avoids a division by zero: a set with nothing to fetch is reported as complete.
  if (totalBytes <= 0) return 1.0;
  return (fraction * static_cast<double>(fileSizeBytes) + static_cast<double>(completedBytes)) /
         static_cast<double>(totalBytes);
}

// Compares the id exactly as given, so an alias has to be made canonical by the caller first.
// Other engines get no set.
std::optional<PinnedModelSet> engineSet(const QString& canonicalEngineID) {
  if (canonicalEngineID == EngineIdentifiers::cohereTranscribe) return cohereSet();
  if (canonicalEngineID == EngineIdentifiers::qwen3ASR) return qwen3Set();
  if (canonicalEngineID == EngineIdentifiers::omnilingualASR) return omnilingualSet();
  return std::nullopt;
}

// Each id given here is also a folder name on disk, so renaming one makes isInstalled look in a
// new, empty place. Names such as "adapters/adapter_config.json" keep their subfolder, both in the
// download path and on disk.
std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice) {
  using C = VornPolishModelChoice;
  switch (choice) {
    // The fine-tuned polish models stay unpinned: neither their publisher's account nor a revision
    // or digest of any of their files is known, and their adapters run on no runner of this system.
    case C::vornPolishV22:
      return bundle("vorn-polish-v22-4bit", polishRepository("Velloc-Yarrik-0.9"),
                    {{"config.json", 989},
                     {"model.safetensors", 1'398'193'307},
                     {"model.safetensors.index.json", 49'772},
                     {"tokenizer.json", 11'422'650},
                     {"tokenizer_config.json", 413},
                     {"chat_template.jinja", 4'116},
                     {"adapters/adapters.safetensors", 139'503'559},
                     {"adapters/adapter_config.json", 1'200}});
    case C::vornPolishV22Lite:
      return bundle("vorn-polish-v22-lite", polishRepository("Velloc-Yarrik-1.0"),
                    {{"config.json", 938},
                     {"model.safetensors", 968'080'210},
                     {"model.safetensors.index.json", 49'731},
                     {"tokenizer.json", 11'422'650},
                     {"tokenizer_config.json", 413},
                     {"chat_template.jinja", 4'116},
                     {"adapters/adapters.safetensors", 69'773'342},
                     {"adapters/adapter_config.json", 1'151}});
    case C::vornPolishV32:
      return bundle("vorn-polish-v32-4bit", polishRepository("Velloc-Morrin-1.0"),
                    {{"config.json", 1'022},
                     {"generation_config.json", 238},
                     {"model.safetensors", 2'263'022'417},
                     {"model.safetensors.index.json", 63'964},
                     {"tokenizer.json", 11'422'654},
                     {"tokenizer_config.json", 5'440},
                     {"chat_template.jinja", 4'455}});
    case C::qwen3_1_7b:
      return textModel("qwen3-1.7b-4bit", "ggml-org/Qwen3-1.7B-GGUF", QStringLiteral("daeb8e2d528a760970442092f6bf1e55c3b659eb"),
                       "Qwen3-1.7B-Q4_K_M.gguf", 1'282'439'264,
                       "d2387ca2dbfee2ffabce7120d3770dadca0b293052bc2f0e138fdc940d9bc7b5");
    case C::qwen35_2b:
      // No revision of this file is published with its digest: the branch is named instead, and
      // the size and digest decide whether what arrives is this file.
      return textModel("qwen3.5-2b-4bit", "unsloth/Qwen3.5-2B-GGUF", ModelDownloadSource::mainBranch,
                       "Qwen3.5-2B-Q4_K_M.gguf", 1'280'835'840,
                       "aaf42c8b7c3cab2bf3d69c355048d4a0ee9973d48f16c731c0520ee914699223");
    // The formatting taggers stay unpinned: no revision or digest of their files is published.
    case C::vellocOndrel:
      return bundle("velloc-ondrel-1.0", QStringLiteral("Tidewright/Llama-Velloc-Ondrel-1.0"),
                    {{"tagger.onnx", 94'784'067},
                     {"tokenizer.json", 34'363'188},
                     {"tokenizer_config.json", 46'469},
                     {"special_tokens_map.json", 1'051},
                     {"tagger_config.json", 276},
                     {"thresholds.json", 65},
                     {"LICENSE", 1'068},
                     {"LICENSE-LLAMA-3.1.txt", 7'680},
                     {"NOTICE", 774},
                     {"ATTRIBUTION.md", 2'625}});
    case C::vellocCavrel:
      return bundle("velloc-cavrel-1.0", QStringLiteral("Tidewright/Llama-Velloc-Cavrel-1.0"),
                    {{"tagger.onnx", 174'493'350},
                     {"tokenizer.json", 33'384'568},
                     {"tokenizer_config.json", 1'155'347},
                     {"special_tokens_map.json", 662},
                     {"tagger_config.json", 272},
                     {"thresholds.json", 69},
                     {"GEMMA_TERMS_OF_USE.txt", 9'003},
                     {"GEMMA_PROHIBITED_USE_POLICY.txt", 3'815},
                     {"LICENSE-LLAMA-3.1.txt", 7'680},
                     {"NOTICE", 1'166},
                     {"ATTRIBUTION.md", 2'625}});
    // These two choices have no files to download, so Catalogue::builtIn leaves them out of its
    // map.
    case C::systemModel:
    case C::rules:
      return std::nullopt;
  }
  // Covers a value outside the enumerators. The switch has no default, so compilers that check
  // enum switches can point out a newly added choice.
  return std::nullopt;
}

Catalogue Catalogue::builtIn() {
  Catalogue catalogue;
  for (const QString& id : {EngineIdentifiers::cohereTranscribe, EngineIdentifiers::qwen3ASR, EngineIdentifiers::omnilingualASR}) {
    // engineSet is dereferenced unchecked, which holds because each of the three ids has a branch
    // there. An id added to this loop needs its branch first, or an empty optional is read.
    catalogue.engines.emplace(id, *engineSet(id));
  }
  for (const auto choice : VornPolishModelChoices::allCases) {
    // The set is moved into the map, since its file list would otherwise be copied.
    if (auto set = formattingBundle(choice)) catalogue.formatting.emplace(choice, std::move(*set));
  }
  return catalogue;
}

}  // namespace PinnedModelSets

}  // namespace pellumar
