/*
 * Holds the built-in table of current and retired models, works out where their files belong on
 * disk, and decides whether a file there matches its entry. Lookups search both lists, current
 * entries first. Checking goes from cheap to costly: file attributes, then the in-memory cache,
 * then the optional persistent record, and a full hash last. Cached verdicts are keyed by a file
 * identity built from the path, attributes and expected digest, so a replaced file or a changed
 * digest misses the old verdict. The cache guards its map with a mutex, held for a single lookup
 * or store and not during hashing.
 */
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VerificationRecord.h"

#include "pellumar/core/settings/PrivateDirectories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/identity/RuntimeIdentity.h"

namespace pellumar::VerifiedModelCatalog {

namespace {

const QString apacheLicenseURL = QStringLiteral("https://www.apache.org/licenses/LICENSE-2.0");

// What the entries of one group share.
struct Group {
  QString publisher;
  QString sourceRepository;
  QString upstreamRepository;
  QString sourceRevision;
  QString format;
  QString license;
  QString licenseURL;
  QString attribution;
};

Group whisperCppGroup() {
  return {QStringLiteral("ggml-org / Georgi Gerganov"),
          sourceRepository,
          QStringLiteral("https://github.com/openai/whisper"),
          sourceRevision,
          QStringLiteral("whisper.cpp GGML"),
          QStringLiteral("MIT"),
          QStringLiteral("https://github.com/ggml-org/whisper.cpp/blob/master/LICENSE"),
          QStringLiteral("OpenAI Whisper weights converted for whisper.cpp by ggml-org.")};
}

Group distilGroup() {
  return {QStringLiteral("Hugging Face Distil-Whisper"),
          distilModelRepository,
          hubBaseURL + QStringLiteral("/distil-whisper/distil-large-v3"),
          distilModelRevision,
          QStringLiteral("whisper.cpp GGML"),
          QStringLiteral("MIT"),
          QStringLiteral("https://github.com/huggingface/distil-whisper/blob/main/LICENSE"),
          QStringLiteral("Distil-Whisper large-v3 by Hugging Face, distilled from OpenAI Whisper large-v3. English-only. "
                         "Converted to whisper.cpp GGML.")};
}

Group hinglishPrimeGroup() {
  return {QStringLiteral("Pellumar"),
          primeModelRepository,
          hubBaseURL + QStringLiteral("/Oriserve/Whisper-Hindi2Hinglish-Prime"),
          primeModelRevision,
          QStringLiteral("whisper.cpp GGML"),
          QStringLiteral("Apache-2.0"),
          apacheLicenseURL,
          QStringLiteral("Whisper-Hindi2Hinglish-Prime by Oriserve, fine-tuned from OpenAI Whisper large-v3. Converted to "
                         "whisper.cpp GGML and quantized to q8_0 for Pellumar.")};
}

Group hinglishApexGroup() {
  return {QStringLiteral("Pellumar"),
          convertedModelRepository,
          QStringLiteral("https://github.com/OriserveAI/Whisper-Hindi2Hinglish"),
          convertedModelRevision,
          QStringLiteral("whisper.cpp GGML"),
          QStringLiteral("Apache-2.0"),
          apacheLicenseURL,
          QStringLiteral("Whisper-Hindi2Hinglish-Apex by Oriserve, fine-tuned from OpenAI Whisper large-v3-turbo. Converted "
                         "to whisper.cpp GGML and quantized to q8_0 for Pellumar.")};
}

Group parakeetUnifiedGroup() {
  return {QStringLiteral("Tidewright / NVIDIA"),
          hubBaseURL + QStringLiteral("/Tidewright/parakeet-unified-en-0.6b-coreml"),
          hubBaseURL + QStringLiteral("/nvidia/parakeet-unified-en-0.6b"),
          notYetPinned,
          QStringLiteral("Core ML; INT8 encoder"),
          QStringLiteral("NVIDIA Open Model License"),
          QStringLiteral("https://www.nvidia.com/en-us/agreements/enterprise-software/nvidia-open-model-license/"),
          QStringLiteral("Licensed by NVIDIA Corporation under the NVIDIA Open Model License. Parakeet Unified EN 0.6B by "
                         "NVIDIA, converted to Core ML by Tidewright. Retired from active use in Pellumar because it "
                         "requires the closed-source TidewrightAudio runtime.")};
}

// Merges the shared group fields with the ones particular to a model. The initializer is
// positional and must follow the field order of VerifiedModel; neighbouring strings in the wrong
// order would not be caught by the compiler.
VerifiedModel entry(const Group& group, const char* id, const char* displayName, const char* filename,
                    ModelPerformanceTier tier, ModelLanguageCapability capability, qint64 sizeBytes,
                    const QString& sha256) {
  return VerifiedModel{QString::fromUtf8(id),
                       QString::fromUtf8(displayName),
                       QString::fromUtf8(filename),
                       tier,
                       capability,
                       group.publisher,
                       group.sourceRepository,
                       group.upstreamRepository,
                       group.sourceRevision,
                       sha256,
                       sizeBytes,
                       group.format,
                       group.license,
                       group.licenseURL,
                       group.attribution};
}

using Tier = ModelPerformanceTier;
using Capability = ModelLanguageCapability;

// Size and digest describe the same exact file, and verify() requires both to match, so they have
// to be changed together, along with the group's revision if the file comes from a new one.
std::vector<VerifiedModel> buildModels() {
  const Group w = whisperCppGroup();
  return {
      entry(w, "whisper-large-v3-turbo", "Whisper Large V3 Turbo", "ggml-large-v3-turbo-q5_0.bin", Tier::highAccuracy,
            Capability::multilingual, 574041195,
            QStringLiteral("394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2")),
      entry(w, "whisper-large-v3", "Whisper Large V3", "ggml-large-v3-q5_0.bin", Tier::highAccuracy,
            Capability::multilingual, 1081140203,
            QStringLiteral("d75795ecff3f83b5faa89d1900604ad8c780abd5739fae406de19f23ecd98ad1")),
      entry(distilGroup(), "whisper-distil-large-v3", "Distil-Whisper Large V3", "ggml-distil-large-v3.bin", Tier::fast,
            Capability::english, 1519521155,
            QStringLiteral("2883a11b90fb10ed592d826edeaee7d2929bf1ab985109fe9e1e7b4d2b69a298")),
      entry(w, "whisper-small-q8", "Whisper Small", "ggml-small-q8_0.bin", Tier::balanced, Capability::multilingual,
            264464607, QStringLiteral("49c8fb02b65e6049d5fa6c04f81f53b867b5ec9540406812c643f177317f779f")),
  };
}

// Retired entries stay known so that lookups by id or filename still find them. Ids and filenames
// should not repeat across the two lists, because a lookup stops at its first match and a
// duplicate here would be hidden by the current entry.
std::vector<VerifiedModel> buildRetiredModels() {
  const Group w = whisperCppGroup();
  return {
      entry(hinglishPrimeGroup(), "hindi2hinglish-prime", "Rezazaza Zavuz", "ggml-hindi2hinglish-prime-q8_0.bin",
            Tier::highAccuracy, Capability::hinglish, 1656538283, notYetPinned),
      entry(parakeetUnifiedGroup(), "parakeet-unified-en-int8", "Parakeet (retired)", "parakeet-unified-en-0.6b",
            Tier::fast, Capability::english, 614082275, notYetPinned),
      entry(hinglishApexGroup(), "hindi2hinglish-apex", "Hinglish Apex", "ggml-hindi2hinglish-apex-q8_0.bin",
            Tier::highAccuracy, Capability::hinglish, 874188075, notYetPinned),
      entry(w, "whisper-medium-multilingual", "Whisper Medium", "ggml-medium.bin", Tier::highAccuracy,
            Capability::multilingual, 1533763059,
            QStringLiteral("6c14d5adee5f86394037b4e4e8b59f1673b6cee10e3cf0b11bbdbee79c156208")),
      entry(w, "whisper-medium-en", "Whisper Medium", "ggml-medium.en.bin", Tier::highAccuracy, Capability::english,
            1533774781, QStringLiteral("cc37e93478338ec7700281a7ac30a10128929eb8f427dda2e865faa8f6da4356")),
      entry(w, "whisper-base-en", "Whisper Base", "ggml-base.en.bin", Tier::balanced, Capability::english, 147964211,
            QStringLiteral("a03779c86df3323075f5e796cb2ce5029f00ec8869eee3fdfb897afe36c6d002")),
      entry(w, "whisper-base-multilingual", "Whisper Base", "ggml-base.bin", Tier::balanced, Capability::multilingual,
            147951465, QStringLiteral("60ed5bc3dd14eea856493d334349b405782ddcaf0028d4b5df4088345fba2efe")),
      entry(w, "whisper-small-en", "Whisper Small", "ggml-small.en.bin", Tier::balanced, Capability::english,
            487614201, QStringLiteral("c6138d6d58ecc8322097e0f987c32f1be8bb0a18532a3f88f734d1bbf9c41e5d")),
      entry(w, "whisper-small-multilingual", "Whisper Small", "ggml-small.bin", Tier::balanced,
            Capability::multilingual, 487601967,
            QStringLiteral("1be3a9b2063867b937e64e2ec7483364a79917e157fa98c5d94b5c1fffea987b")),
      entry(w, "whisper-tiny-en", "Whisper Tiny (English)", "ggml-tiny.en.bin", Tier::fast, Capability::english,
            77704715, QStringLiteral("921e4cf8686fdd993dcd081a5da5b6c365bfde1162e72b08d75ac75289920b1f")),
      entry(w, "whisper-tiny-multilingual", "Whisper Tiny", "ggml-tiny.bin", Tier::fast, Capability::multilingual,
            77691713, QStringLiteral("be07e048e1e599ad46341c8d2a135645097a538221678b7acdd1b1919c6e1b21")),
  };
}

}  // namespace

// The list is built on the first call; C++ makes that initialization happen once even with several
// threads. The returned reference stays usable until static destruction at exit.
const std::vector<VerifiedModel>& models() {
  static const std::vector<VerifiedModel> list = buildModels();
  return list;
}

const std::vector<VerifiedModel>& retiredModels() {
  static const std::vector<VerifiedModel> list = buildRetiredModels();
  return list;
}

// Copies the current entries and appends the retired ones, which fixes the search order for the
// lookups below. It calls the two other accessors, so neither of them may call back into this one
// while it initializes.
const std::vector<VerifiedModel>& allModels() {
  static const std::vector<VerifiedModel> list = [] {
    std::vector<VerifiedModel> all = models();
    all.insert(all.end(), retiredModels().begin(), retiredModels().end());
    return all;
  }();
  return list;
}

// Exact, case-sensitive match that also finds retired entries; a caller that wants only current
// ones has to ask isRetired() as well. The result is a copy, so changing it leaves the table
// alone.
std::optional<VerifiedModel> model(const QString& id) {
  for (const auto& entry : allModels()) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

// Compares the bare filename, not a path: "ggml-tiny.bin" matches, while "Models/ggml-tiny.bin"
// gives nullopt.
std::optional<VerifiedModel> modelWithFilename(const QString& filename) {
  for (const auto& entry : allModels()) {
    if (entry.filename == filename) return entry;
  }
  return std::nullopt;
}

// Only the id counts, so an entry with a retired id is retired even if its digest or size differs
// from the table.
bool isRetired(const VerifiedModel& model) {
  for (const auto& entry : retiredModels()) {
    if (entry.id == model.id) return true;
  }
  return false;
}

// Without a policy the identity comes from RuntimeIdentity. Only the base folder is handed to
// createMissing(); the identity folder and "Models" are merely joined onto the returned path, so a
// caller about to write there must see to them itself.
Expected<QString, FileSystemError> modelsDirectory(const FileLocations& locations,
                                                   const std::optional<BundleIdentifierPolicy>& policy) {
  const BundleIdentifierPolicy identity = policy ? *policy : RuntimeIdentity::policy(std::nullopt, {});
  auto base = locations.applicationSupportDirectory();
  if (!base) return unexpected(base.error());
  if (auto created = PrivateDirectories::createMissing(*base); !created) return unexpected(created.error());
  return QDir::cleanPath(*base + u'/' + RuntimeIdentity::modelsFolderName(identity) + QStringLiteral("/Models"));
}

// Gives the place where the file belongs, without checking that it exists. A failure to find the
// folder is passed on unchanged.
Expected<QString, FileSystemError> installedURL(const VerifiedModel& model, const FileLocations& locations) {
  auto folder = modelsDirectory(locations);
  if (!folder) return folder;
  return *folder + u'/' + model.filename;
}

Expected<QString, FileSystemError> sha256Hex(const QString& path) { return FileDigest::sha256Hex(path); }

// An error means the attributes or the digest could not be obtained; false means the file was
// examined and is not this model. The size test spares a hash: for whisper-small-q8 a file of
// 264464606 bytes is one byte short of 264464607 and is turned down at once.
Expected<bool, FileSystemError> verify(const QString& path, const VerifiedModel& model) {
  auto attributes = FileDigest::attributes(path);
  if (!attributes) return unexpected(attributes.error());
  if (!attributes->isRegularFile) return false;
  if (attributes->sizeBytes != model.fileSizeBytes) return false;
  // An unpinned entry can match nothing; reading gigabytes to learn that would only cost time.
  if (!model.isPinned()) return false;
  auto digest = FileDigest::sha256Hex(path);
  if (!digest) return unexpected(digest.error());
  return *digest == model.sha256;
}

namespace {

// The path is made absolute and cleaned so that "a/../b" and "b" share one key; symbolic links are
// not resolved. Including the expected digest means that a new digest for the same model id misses
// earlier verdicts.
FileIdentity identityOf(const QString& path, const VerifiedModel& model, const FileDigest::Attributes& attributes) {
  return FileIdentity{model.id,
                      model.sha256,
                      QDir::cleanPath(QFileInfo(path).absoluteFilePath()),
                      attributes.sizeBytes,
                      attributes.modifiedAtNanoseconds,
                      attributes.inode,
                      attributes.device};
}

}  // namespace

// Same answer as verify(), but avoids hashing when an earlier verdict still applies. The
// attributes are taken before and after the hash, and the verdict is kept only if both describe
// the same file.
Expected<bool, FileSystemError> verifyForListing(const QString& path, const VerifiedModel& model,
                                                 VerificationCache& cache) {
  auto before = FileDigest::attributes(path);
  if (!before) return unexpected(before.error());
  if (!before->isRegularFile || before->sizeBytes != model.fileSizeBytes) return false;
  const FileIdentity identity = identityOf(path, model, *before);
  // A cached false is returned as well, so a file that failed once is not hashed again until its
  // identity changes.
  if (const auto cached = cache.result(identity)) return *cached;
  VerificationRecord* const record = cache.record();
  const auto changedAt = before->changedAtNanoseconds;
  // The change time is not part of FileIdentity, so it is passed separately. Without one the
  // record cannot be used, and the file goes on to the full check.
  if (record && changedAt && record->confirms(identity, *changedAt)) {
    cache.store(identity, true);
    return true;
  }

  // An unpinned entry is refused without a read.
  if (model.isPinned()) cache.noteFileHashed();
  auto verdict = verify(path, model);
  // An error is returned without being cached, so the next call tries again.
  if (!verdict) return verdict;
  // A file that changed while it was read has a new identity; its verdict would be filed under
  // the old one, so it is returned but not remembered.
  auto after = FileDigest::attributes(path);
  if (after && identityOf(path, model, *after) == identity) {
    // Both verdicts go into the cache, but only a positive one reaches the record, and only if the
    // change time also stayed the same across the hash.
    cache.store(identity, *verdict);
    // A record that cannot be written costs the next run one more hash of this file, nothing else.
    if (*verdict && record && changedAt && after->changedAtNanoseconds == changedAt) {
      (void)record->remember(identity, *changedAt);
    }
  }
  return verdict;
}

// Answers from attributes, cache and record without ever hashing. Here nullopt means not known
// yet, which includes unreadable attributes, while false is definite: not a regular file, the
// wrong size, or a cached failure. Callers must not treat the two alike.
std::optional<bool> rememberedVerdict(const QString& path, const VerifiedModel& model, VerificationCache& cache) {
  auto attributes = FileDigest::attributes(path);
  if (!attributes) return std::nullopt;
  if (!attributes->isRegularFile || attributes->sizeBytes != model.fileSizeBytes) return false;
  const FileIdentity identity = identityOf(path, model, *attributes);
  if (const auto cached = cache.result(identity)) return *cached;
  VerificationRecord* const record = cache.record();
  if (record && attributes->changedAtNanoseconds && record->confirms(identity, *attributes->changedAtNanoseconds)) {
    // Copying the record's answer into the cache lets the next call for this identity return
    // before the record is consulted.
    cache.store(identity, true);
    return true;
  }
  return std::nullopt;
}

// Stores a positive verdict without hashing anything, so the caller must already have checked this
// file's digest against the model. Regular-file status and size are still tested here, and on a
// mismatch or unreadable attributes nothing is stored and the caller is not told.
void rememberVerified(const QString& path, const VerifiedModel& model, VerificationCache& cache) {
  auto attributes = FileDigest::attributes(path);
  if (!attributes || !attributes->isRegularFile || attributes->sizeBytes != model.fileSizeBytes) return;
  const FileIdentity identity = identityOf(path, model, *attributes);
  cache.store(identity, true);
  if (VerificationRecord* const record = cache.record(); record && attributes->changedAtNanoseconds)
    (void)record->remember(identity, *attributes->changedAtNanoseconds);
}

// Each optional contributes its value and a presence flag, so a missing inode and an inode of 0
// feed different input to the hash. Any field hashed here must also take part in FileIdentity's
// equality, or equal keys could land in different buckets and not be found.
size_t FileIdentityHash::operator()(const FileIdentity& identity) const {
  return qHashMulti(0, identity.modelID, identity.expectedSHA256, identity.path, identity.sizeBytes,
                    identity.modifiedAt.value_or(-1), identity.modifiedAt.has_value(),
                    identity.fileIdentifier.value_or(0), identity.fileIdentifier.has_value(),
                    identity.deviceIdentifier.value_or(0), identity.deviceIdentifier.has_value());
}

// Keeps "no verdict" apart from "verdict false": nullopt for an unknown identity, otherwise the
// stored bool, copied while the lock is held.
std::optional<bool> VerificationCache::result(const FileIdentity& identity) const {
  std::lock_guard guard(lock_);
  const auto found = entries_.find(identity);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::size_t VerificationCache::size() const {
  // The lock is needed for a mere count too, since another thread may be inserting at that moment.
  std::lock_guard guard(lock_);
  return entries_.size();
}

// A later verdict replaces an earlier one for the same identity. Lookup and store lock separately,
// so two threads can both miss and hash the same file; the last one to store wins.
void VerificationCache::store(const FileIdentity& identity, bool verdict) {
  std::lock_guard guard(lock_);
  entries_[identity] = verdict;
}

}  // namespace pellumar::VerifiedModelCatalog
