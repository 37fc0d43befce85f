// The engines whose models are folders of pinned files (Cohere Transcribe, Omnilingual ASR,
// Qwen3-ASR) check them through the run's verdicts over the record of earlier runs, as Whisper
// and the Parakeet bundles do: a folder verified at one start is not read again at the next, and
// a file of it rewritten since (at its size) is hashed again and refused before any load.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/runtime/engine/cohere/CohereTranscribeEngine.h"
#include "pellumar/runtime/engine/omnilingual/OmnilingualASREngine.h"
#include "pellumar/runtime/engine/qwen3asr/Qwen3ASREngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"
#include "pellumar/testing/fixtures/RewrittenFile.h"
#include "qwen3asr/ScriptedQwen3AsrRuntime.h"

namespace pellumar {
namespace {

namespace Catalog = VerifiedEngineCatalog;
using BundleFile = ModelArtifactVerifier::BundleFile;
using Verifications = std::shared_ptr<VerifiedModelCatalog::VerificationCache>;

// Compared in full with each engine's error, so the three engines have to word this failure alike.
const QString integrityText = QStringLiteral("The installed model failed integrity verification. Download it again in Models.");

// The files of one engine's folder, written into the models folder and pinned as they are.
struct Folder {
  QString directory;  // where the pinned names are, inside the models folder
  // The order counts: pinned() keeps it for the pins, and the test rewrites the last entry.
  std::vector<std::pair<QString, QByteArray>> files;
};

// A graph the fake runtime opens and never runs: only the load is looked at here.
platform::FakeOnnxEnvironment::Graph unused() {
  // Succeeds without any tensors, so a decoding that asked for an output would find none.
  return [](const platform::FakeOnnxEnvironment::Tensors&) {
    return Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError>(platform::FakeOnnxEnvironment::Tensors{});
  };
}

// What the test has to know of one engine: folder only describes the files and writes nothing, and
// make builds an engine over them. The test calls make once per start, so no engine or fake is
// carried from one start to the next.
struct Row {
  const char* engine;
  std::function<Folder(const QString& models)> folder;
  std::function<std::shared_ptr<SpeechEngine>(const QString& models, std::vector<BundleFile> pins, Verifications)> make;
};

// Named in a failure by its engine.
void PrintTo(const Row& row, std::ostream* out) { *out << row.engine; }

// Pins the bytes held in memory, not those on disk, so later changes to the folder leave the pins
// as they were.
std::vector<BundleFile> pinned(const Folder& folder) {
  std::vector<BundleFile> pins;
  for (const auto& [name, bytes] : folder.files) {
    pins.push_back({name, QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()),
                    bytes.size()});
  }
  return pins;
}

// The contents are made up, which works because the pins are derived from them. Only what a load
// parses, such as a token list, has to have the right form.
const Row rows[] = {
    {"Cohere Transcribe",
     [](const QString& models) {
       // These files lie directly in the models folder, while the other two engines have a folder
       // of their own below it.
       return Folder{models,
                     {{Catalog::cohereEncoderFilename, "encoder graph"},
                      {Catalog::cohereEncoderDataFilename, "encoder weights"},
                      {Catalog::cohereDecoderFilename, "decoder graph"},
                      {Catalog::cohereDecoderDataFilename, "decoder weights"},
                      {Catalog::cohereTokenizerFilename, "<|endoftext|> 3\n<|en|> 30\n\xe2\x96\x81Hello 40\n"}}};
     },
     [](const QString& models, std::vector<BundleFile> pins, Verifications verifications) -> std::shared_ptr<SpeechEngine> {
       auto onnx = std::make_shared<platform::FakeOnnxEnvironment>();
       // Graphs are registered under their full paths, which have to be the ones the engine opens.
       // The two data files get no graph: they matter here only as pinned files.
       onnx->addGraph(QDir(models).filePath(Catalog::cohereEncoderFilename), {"audio"}, {}, unused());
       onnx->addGraph(QDir(models).filePath(Catalog::cohereDecoderFilename), {}, {}, unused());
       CohereTranscribeEngine::Dependencies dependencies;
       dependencies.onnx = std::move(onnx);
       dependencies.mediaReader = std::make_shared<platform::FakeMediaReader>();
       dependencies.pinnedFiles = [pins] { return pins; };
       dependencies.verifications = std::move(verifications);
       return std::make_shared<CohereTranscribeEngine>(models, std::move(dependencies));
     }},
    {"Omnilingual ASR",
     [](const QString& models) {
       return Folder{QDir(models).filePath(Catalog::omnilingualDirectoryName),
                     {{Catalog::omnilingualModelFilename, "ctc graph"},
                      {Catalog::omnilingualTokensFilename, "<blk> 0\n<s> 1\n</s> 2\n<unk> 3\na 4\n"}}};
     },
     [](const QString& models, std::vector<BundleFile> pins, Verifications verifications) -> std::shared_ptr<SpeechEngine> {
       auto onnx = std::make_shared<platform::FakeOnnxEnvironment>();
       // The engine's own folder is joined in between, so that the graph is registered where the
       // pinned file lies.
       onnx->addGraph(QDir(QDir(models).filePath(Catalog::omnilingualDirectoryName)).filePath(Catalog::omnilingualModelFilename),
                      {"audio"}, {"logits"}, unused());
       OmnilingualASREngine::Dependencies dependencies;
       dependencies.onnx = std::move(onnx);
       dependencies.mediaReader = std::make_shared<platform::FakeMediaReader>();
       dependencies.pinnedFiles = [pins] { return pins; };
       dependencies.verifications = std::move(verifications);
       return std::make_shared<OmnilingualASREngine>(models, std::move(dependencies));
     }},
    {"Qwen3-ASR",
     [](const QString& models) {
       // The small vocabulary fits its merges: the one rule joins a and b into ab, and all three
       // have an id.
       return Folder{QDir(models).filePath(Qwen3ASREngine::directoryName),
                     {{"config.json", R"({"model_type": "qwen3_asr"})"},
                      {"model.safetensors", QByteArray(4096, '\x5a')},
                      {"vocab.json", R"({"a": 0, "b": 1, "ab": 2})"},
                      {"merges.txt", "#version: 0.2\na b\n"},
                      {"tokenizer_config.json",
                       R"({"added_tokens_decoder": {"151643": {"content": "<|endoftext|>", "special": true}}})"}}};
     },
     [](const QString& models, std::vector<BundleFile> pins, Verifications verifications) -> std::shared_ptr<SpeechEngine> {
       Qwen3ASREngine::Dependencies dependencies;
       // This engine takes a scripted runtime in place of an ONNX environment, so no graph is
       // registered.
       dependencies.runtime = std::make_shared<testing::ScriptedQwen3AsrRuntime>();
       dependencies.mediaReader = std::make_shared<platform::FakeMediaReader>();
       dependencies.pinnedFiles = [pins] { return pins; };
       dependencies.verifications = std::move(verifications);
       return std::make_shared<Qwen3ASREngine>(models, std::move(dependencies));
     }},
};

class BundleEngineVerificationRecordTest : public ::testing::TestWithParam<Row> {};

// Three starts over one folder: the first hashes all files, the second none, and the third only
// the one that changed. With the five Cohere files the counts are 5, 0 and 1.
TEST_P(BundleEngineVerificationRecordTest, AFolderVerifiedAtOneStartIsHashedAgainOnlyOnceAFileOfItChanged) {
  const Row& row = GetParam();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString models = QDir(home.path()).filePath(QStringLiteral("Models"));
  const Folder folder = row.folder(models);
  ASSERT_TRUE(QDir().mkpath(folder.directory));
  for (const auto& [name, bytes] : folder.files) {
    // The file closes at the end of each round, which writes out what is still buffered before an
    // engine reads it.
    QFile file(QDir(folder.directory).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  // Taken once, from the contents as first written: the third start has to be judged against these
  // and not against the rewritten file.
  const std::vector<BundleFile> pins = pinned(folder);
  // Nothing exists at this path before the first start, so that start has no earlier verdict to go
  // by.
  const QString recordPath = QDir(home.path()).filePath(QStringLiteral("ModelVerifications.json"));

  struct Start {
    QString failure;
    std::size_t filesHashed;
  };
  // A start: an engine of its own over a fresh memory of the same record, loaded once.
  const auto start = [&] {
    // The memory ends with each start, so the file at recordPath is all that a later start can
    // know of an earlier one. The test keeps its share of the cache to read the count after the
    // load.
    auto verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>(
        std::make_shared<VerifiedModelCatalog::VerificationRecord>(recordPath));
    auto engine = row.make(models, pins, verifications);
    const auto prepared = testing::waitForResult(engine->prepare({}));
    // An empty text stands for success, so a load that fails unexpectedly shows its message in the
    // comparison.
    return Start{prepared.hasValue() ? QString() : prepared.error().localizedDescription(), verifications->filesHashed()};
  };

  const Start first = start();
  EXPECT_EQ(first.failure, QString());
  EXPECT_EQ(first.filesHashed, pins.size()) << "every file is read once";
  const Start second = start();
  EXPECT_EQ(second.failure, QString());
  EXPECT_EQ(second.filesHashed, 0u) << "the unchanged folder is not read again";

  // The last file checked, so that the ones before it are taken on the record's word.
  const auto& [name, bytes] = folder.files.back();
  QByteArray other = bytes;
  // Changes one byte and keeps the length, so the size cannot give the change away. The condition
  // makes the byte differ even where it is an x already; in these folders it is an opening bracket
  // that becomes x.
  other[0] = other[0] == 'x' ? 'y' : 'x';
  ASSERT_TRUE(testing::rewriteInPlace(QDir(folder.directory).filePath(name), other));
  const Start changed = start();
  EXPECT_EQ(changed.failure, integrityText);
  EXPECT_EQ(changed.filesHashed, 1u) << "only the changed file is read";
}

INSTANTIATE_TEST_SUITE_P(FolderEngines, BundleEngineVerificationRecordTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           // Names of parameterised tests may not hold spaces or hyphens, so both
                           // are taken out: Qwen3-ASR becomes Qwen3ASR.
                           QString name = QString::fromLatin1(info.param.engine);
                           name.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
                           return name.toStdString();
                         });

}  // namespace
}  // namespace pellumar
