/*
 * Checks the catalogue's pinned sets for the speech engines and formatting choices, and the rules
 * a set follows for progress, pinning, addresses and installation. The catalogue tests compare
 * looked-up sets with tables of names, sizes and folders, so a changed catalogue entry needs its
 * row changed too. The rule tests build small fixture sets instead, and the installation test
 * writes files for one into a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar {
namespace {

// Progress after each finished file of a set: the running byte sum over the whole.
std::vector<double> progressAfterEachFile(const PinnedModelSet& set) {
  // Calls overallProgress between files: the finished bytes are all in the running sum, so the
  // current file contributes a fraction of 0.0 and a size of 0.
  std::vector<double> values;
  qint64 completed = 0;
  for (const auto& file : set.files) {
    completed += file.sizeBytes;
    values.push_back(PinnedModelSets::overallProgress(completed, 0.0, 0, set.bundleSizeBytes()));
  }
  return values;
}

TEST(PinnedModelSet, ProgressIsWeightedByBytesOverTheWholeSet) {
  const auto cohere = *PinnedModelSets::engineSet(EngineIdentifiers::cohereTranscribe);
  const auto after = progressAfterEachFile(cohere);
  ASSERT_EQ(after.size(), 5u);
  // The first of five files holds 6,164,263 of 3,069,153,339 bytes, about 0.002. Counting files
  // instead of bytes would give 0.2 here and 0.8 after the fourth, where 0.927 is expected.
  EXPECT_NEAR(after[0], 6'164'263.0 / 3'069'153'339.0, 1e-12);
  EXPECT_NEAR(after[0], 0.002, 0.0005);
  EXPECT_NEAR(after[3], 0.927, 0.0005);
  // Compared exactly, not nearly: the running sum has reached the set's own total by now.
  EXPECT_EQ(after[4], 1.0) << "the last file ends at exactly one";

  // Half of the Qwen3-ASR weights, after its four small files.
  const auto qwen = *PinnedModelSets::engineSet(EngineIdentifiers::qwen3ASR);
  // The arguments are bytes already finished, the fraction of the current file, that file's size
  // and the set's total. Here 428,616,616.5 + 4,468,360 = 433,084,976.5 of 861,701,593 bytes,
  // about 0.5026.
  EXPECT_NEAR(PinnedModelSets::overallProgress(4'468'360, 0.5, 857'233'233, qwen.bundleSizeBytes()),
              (0.5 * 857'233'233.0 + 4'468'360.0) / 861'701'593.0, 1e-12);
  EXPECT_NEAR(PinnedModelSets::overallProgress(4'468'360, 0.5, 857'233'233, qwen.bundleSizeBytes()), 0.5026, 0.00005);
}

TEST(PinnedModelSet, TheEngineSetsAreTheCataloguesFilesInDownloadOrder) {
  struct Case {
    QString id;
    QString folder;
    std::vector<QString> names;
    qint64 total;
    // Names the set lists apart from its downloads: tokenizer.json stands here for Qwen3-ASR and
    // is absent from its file names.
    QStringList derived;
  } cases[] = {
      {EngineIdentifiers::cohereTranscribe,
       QString(),
       {"cohere-encoder.int8.onnx", "cohere-decoder.int8.onnx", "tokens.txt", "cohere-encoder.int8.onnx.data",
        "cohere-decoder.int8.onnx.data"},
       3'069'153'339,
       {}},
      {EngineIdentifiers::qwen3ASR,
       "qwen3-asr-0.6b-6bit",
       {"config.json", "tokenizer_config.json", "vocab.json", "merges.txt", "model.safetensors"},
       861'701'593,
       {"tokenizer.json"}},
      {EngineIdentifiers::omnilingualASR, "omnilingual-asr-1b-ctc-v2", {"tokens.txt", "model.int8.onnx"}, 1'032'330'069, {}},
  };
  for (const Case& c : cases) {
    const auto set = PinnedModelSets::engineSet(c.id);
    // An unknown id yields an empty optional, so the test must stop before the set is
    // dereferenced.
    ASSERT_TRUE(set) << qPrintable(c.id);
    std::vector<QString> names;
    for (const auto& file : set->files) names.push_back(file.name);
    // Comparing whole vectors checks the order as well as the names.
    EXPECT_EQ(names, c.names) << qPrintable(c.id);
    EXPECT_EQ(set->directoryName, c.folder);
    EXPECT_EQ(set->bundleSizeBytes(), c.total);
    EXPECT_EQ(set->derivedFiles, c.derived);
    // No digest of these files is published yet: none of them may be fetched.
    EXPECT_FALSE(set->isPinned()) << qPrintable(c.id);
  }
  // This Whisper model is an engine, yet it has no multi-file set here; the lookup answers with
  // nothing.
  EXPECT_FALSE(PinnedModelSets::engineSet(EngineIdentifiers::whisperLargeV3Turbo));
}

TEST(PinnedModelSet, EveryFormattingChoiceThatNeedsFilesHasItsBundle) {
  struct Case {
    VornPolishModelChoice choice;
    const char* folder;
    const char* repository;
    size_t files;
    qint64 total;
  } cases[] = {
      {VornPolishModelChoice::vornPolishV22, "vorn-polish-v22-4bit", "/Velloc-Yarrik-0.9", 8, 1'549'176'006},
      {VornPolishModelChoice::vornPolishV22Lite, "vorn-polish-v22-lite", "/Velloc-Yarrik-1.0", 8, 1'049'332'551},
      {VornPolishModelChoice::vornPolishV32, "vorn-polish-v32-4bit", "/Velloc-Morrin-1.0", 7, 2'274'520'190},
      {VornPolishModelChoice::vellocOndrel, "velloc-ondrel-1.0", "Tidewright/Llama-Velloc-Ondrel-1.0", 10, 129'207'263},
      {VornPolishModelChoice::vellocCavrel, "velloc-cavrel-1.0", "Tidewright/Llama-Velloc-Cavrel-1.0", 11, 209'058'557},
  };
  for (const Case& c : cases) {
    const auto set = PinnedModelSets::formattingBundle(c.choice);
    ASSERT_TRUE(set) << c.folder;
    EXPECT_EQ(set->id, QString::fromLatin1(c.folder));
    EXPECT_EQ(set->directoryName, QString::fromLatin1(c.folder));
    // The first three rows give only the repository's last part with its slash, so their owner is
    // left unchecked; the last two rows give owner and name in full.
    EXPECT_TRUE(set->repository.endsWith(QString::fromLatin1(c.repository))) << qPrintable(set->repository);
    EXPECT_EQ(set->files.size(), c.files) << c.folder;
    EXPECT_EQ(set->bundleSizeBytes(), c.total) << c.folder;
    EXPECT_FALSE(set->isPinned()) << c.folder;
  }
  // The system model and the rules need no files, so the lookup returns nothing for them.
  EXPECT_FALSE(PinnedModelSets::formattingBundle(VornPolishModelChoice::systemModel));
  EXPECT_FALSE(PinnedModelSets::formattingBundle(VornPolishModelChoice::rules));
  // The five choices above and the two GGUF models in the next test make up the seven. A new
  // formatting entry must raise this count.
  EXPECT_EQ(PinnedModelSets::Catalogue::builtIn().formatting.size(), 7u);
  EXPECT_EQ(PinnedModelSets::Catalogue::builtIn().engines.size(), 3u);
}

// The two Qwen3 text models are single GGUF files pinned by size and digest, kept under the ids
// (and folders) that stored choices name; where no revision is published, the main branch is named.
TEST(PinnedModelSet, TheQwenTextModelsArePinnedGGUFFiles) {
  struct Case {
    VornPolishModelChoice choice;
    const char* id;
    const char* repository;
    const char* revision;
    const char* file;
    qint64 size;
    const char* sha256;
  } cases[] = {
      {VornPolishModelChoice::qwen3_1_7b, "qwen3-1.7b-4bit", "ggml-org/Qwen3-1.7B-GGUF",
       "daeb8e2d528a760970442092f6bf1e55c3b659eb", "Qwen3-1.7B-Q4_K_M.gguf", 1'282'439'264,
       "d2387ca2dbfee2ffabce7120d3770dadca0b293052bc2f0e138fdc940d9bc7b5"},
      {VornPolishModelChoice::qwen35_2b, "qwen3.5-2b-4bit", "unsloth/Qwen3.5-2B-GGUF", "main", "Qwen3.5-2B-Q4_K_M.gguf",
       1'280'835'840, "aaf42c8b7c3cab2bf3d69c355048d4a0ee9973d48f16c731c0520ee914699223"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto set = PinnedModelSets::formattingBundle(c.choice);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->id, QString::fromLatin1(c.id));
    EXPECT_EQ(set->directoryName, QString::fromLatin1(c.id));
    EXPECT_EQ(set->repository, QString::fromLatin1(c.repository));
    EXPECT_EQ(set->revision, QString::fromLatin1(c.revision));
    ASSERT_EQ(set->files.size(), 1u);
    // Compares name, size and digest in one go. The extra parentheses keep the macro from
    // splitting the braced initialiser at its commas.
    EXPECT_EQ(set->files[0], (PinnedModelFile{QString::fromLatin1(c.file), c.size, QString::fromLatin1(c.sha256)}));
    EXPECT_TRUE(set->isPinned());
    // The address the download is made from passes the approved-source rule.
    const auto hub = ModelDownloadSource::ModelHubAddress::production();
    // Built and then approved with the same hub, revision and file name. The second row shows that
    // an address on main passes too.
    const QUrl address = set->fileAddress(set->files[0], hub);
    EXPECT_EQ(address.toString(), QStringLiteral("https://huggingface.co/") + c.repository + QStringLiteral("/resolve/") +
                                      c.revision + u'/' + c.file + QStringLiteral("?download=true"));
    EXPECT_TRUE(ModelDownloadSource::isApproved(address, set->revision, set->files[0].name, hub));
  }
}

// The main branch stands in for a revision, but a digest must still be known for every file.
TEST(PinnedModelSet, ASetOnTheMainBranchIsPinnedOnlyWithEveryDigest) {
  // 64 characters is the length of a SHA-256 digest in hex, so the repeated letter has the shape
  // of a real one.
  PinnedModelSet set{QStringLiteral("fixture"), QStringLiteral("owner/repo"), QStringLiteral("main"), QStringLiteral("fixture"),
                     {{QStringLiteral("a.gguf"), 4, QString(64, u'a')}}, {}};
  EXPECT_TRUE(set.isPinned());
  set.files.push_back({QStringLiteral("b.gguf"), 4, notYetPinned});
  EXPECT_FALSE(set.isPinned()) << "a file without its digest";
  // Takes the unpinned file away again, so that the next expectation fails the set for its branch
  // alone.
  set.files.pop_back();
  set.revision = QStringLiteral("dev");
  EXPECT_FALSE(set.isPinned()) << "another branch";
}

TEST(PinnedModelSet, AFileAddressIsTheHubRepositoryRevisionAndPath) {
  // Forty hex digits, the form of a full commit hash.
  const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
  PinnedModelSet set{QStringLiteral("fixture"), QStringLiteral("owner/repo"), revision, QStringLiteral("fixture"),
                     {{QStringLiteral("adapters/adapters.safetensors"), 3, QString(64, u'a')}}, {}};
  // The slash inside the file name stays a path separator in the address, and the production hub
  // appears without a port.
  EXPECT_EQ(set.fileAddress(set.files[0], ModelDownloadSource::ModelHubAddress::production()).toString(),
            QStringLiteral("https://huggingface.co/owner/repo/resolve/") + revision +
                QStringLiteral("/adapters/adapters.safetensors?download=true"));
  // Another hub changes only the host and port; scheme, path and query stay as they are.
  const auto loopback = set.fileAddress(set.files[0], {QStringLiteral("127.0.0.1"), 8443});
  EXPECT_EQ(loopback.toString(), QStringLiteral("https://127.0.0.1:8443/owner/repo/resolve/") + revision +
                                     QStringLiteral("/adapters/adapters.safetensors?download=true"));
  // Approval is judged against the hub passed in, so a loopback address passes when that same
  // loopback hub is given.
  EXPECT_TRUE(ModelDownloadSource::isApproved(loopback, revision, set.files[0].name, {QStringLiteral("127.0.0.1"), 8443}));
  EXPECT_TRUE(set.isPinned());
}

// A set broken off after its first file is no model, however much of it is there.
TEST(PinnedModelSet, ASetIsInstalledOnlyWithEveryFileAtItsExactSize) {
  QTemporaryDir models;
  // Revision and digests are left empty, and the set still counts as installed at the end: the
  // installed check does not depend on pins.
  PinnedModelSet set{QStringLiteral("fixture"), QStringLiteral("owner/repo"), QString(), QStringLiteral("fixture"),
                     {{QStringLiteral("a.json"), 4, QString()}, {QStringLiteral("sub/b.bin"), 6, QString()}}, {}};
  auto write = [&](const QString& name, int size) {
    const QString path = QDir(set.folder(models.path())).filePath(name);
    // The second file lies in sub/, which must exist before the file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns without a value, so this lambda must return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(size, 'x'));
  };
  // Nothing is written yet, not even the set's folder: a missing folder means not installed.
  EXPECT_FALSE(set.isInstalled(models.path()));
  write(QStringLiteral("a.json"), 4);
  EXPECT_FALSE(set.isInstalled(models.path())) << "a partial download";
  write(QStringLiteral("sub/b.bin"), 5);
  EXPECT_FALSE(set.isInstalled(models.path())) << "a short file";
  // Truncate replaces the 5 bytes written before, so the file ends at exactly 6.
  write(QStringLiteral("sub/b.bin"), 6);
  EXPECT_TRUE(set.isInstalled(models.path()));
}

}  // namespace
}  // namespace pellumar
