/*
 * These tests follow the language models built on a text-model runner, from the request each one
 * sends to a real load. The first ones use FakeTextModelRunner, which records requests, and others
 * read the built-in bundle lists. The fixture at the end writes a tiny Qwen3 model to disk and
 * answers through the actual runtime. There a language model asks the runner, the runner looks for
 * an installed folder, and the runtime checks the files before it loads them. Being installed is a
 * matter of size, while loading also needs the right digest.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "flow/textmodel/DictationTextModels.h"
#include "flow/textmodel/InstalledTextModelFile.h"
#include "flow/textmodel/QwenEnhanceLanguageModel.h"
#include "flow/textmodel/QwenStructureLanguageModel.h"
#include "flow/textmodel/VornPolishLanguageModel.h"
#include "pellumar/core/text/lists/DictationStructure.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "textmodel/FakeTextModelRunner.h"

namespace pellumar::app {
namespace textmodelrolestest {

using C = VornPolishModelChoice;
using textmodeltest::FakeTextModelRunner;

std::shared_ptr<AsyncDeadline> deadline() {
  return std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.textModelRolesTest"),
                                         std::make_shared<platform::BootTimeClock>());
}

// The path need not exist: the fake only asks whether the look-up returned one. The answer has to
// be set, because the fake reports emptyResponse while it has none.
std::shared_ptr<FakeTextModelRunner> installedRunner() {
  auto runner = std::make_shared<FakeTextModelRunner>([] { return std::optional<QString>(QStringLiteral("/models/x")); });
  runner->setAnswer(QStringLiteral("Meet at three."));
  return runner;
}

// One model of a formatting choice, asked through its own folder's runner.
struct RoleCase {
  // This becomes the last part of the test's name, so it must be unique among the rows and hold
  // only letters, digits and underscores.
  const char* name;
  C choice;
  // True sends the prompt through proposeStructure instead of generate. Set it only for a choice
  // whose model is a DictationStructureModel, since the test casts to that type and calls through
  // the result.
  bool proposesStructure;
  // Read when the test runs: the texts are other files' statics, not yet made when the cases are.
  QString (*instructions)();
  // Whether the request must carry a grammar that restricts the answer's form. Only its presence
  // is compared, not its text.
  bool hasGrammar;
};

class TextModelRoleTest : public ::testing::TestWithParam<RoleCase> {};

// Each choice's model hands the prompt and the token limit on unchanged, under its own instructions.
TEST_P(TextModelRoleTest, SendsThePromptAndLimitUnderItsInstructions) {
  const RoleCase& c = GetParam();
  auto installed = installedRunner();
  // Every folder gets a runner of its own, so the recorded requests show which one a model really
  // asked.
  auto enhancement = installedRunner();
  DictationTextModels::FolderRunners folders;
  folders.enhancement = enhancement;
  std::map<C, std::shared_ptr<FakeTextModelRunner>> polish;
  for (const C choice : {C::vornPolishV22, C::vornPolishV22Lite, C::vornPolishV32}) {
    // The map keeps the runners as fakes, so that their requests can be read after the call.
    polish[choice] = installedRunner();
    folders.polish[choice] = polish[choice];
  }
  const DictationTextModels models(installed, deadline(), folders, nullptr);
  const auto model = models.formattingModel(c.choice);
  ASSERT_NE(model, nullptr);
  const QString prompt = QStringLiteral("so um meet at three");
  // The two calls use different limits, 192 and 77, so the check further down also shows that the
  // caller's own number came through.
  const auto answer = c.proposesStructure
                          ? std::dynamic_pointer_cast<const DictationStructureModel>(model)->proposeStructure(prompt, 192, {})
                          : model->generate(prompt, 77, {});
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, QStringLiteral("Meet at three."));
  // Picks the runner that should have been asked. A row with a new choice needs its runner added
  // here or in the loop above, because polish[] inserts a null pointer for a choice it does not
  // know.
  const auto* asked = c.choice == C::qwen3_1_7b ? installed.get()
                      : c.choice == C::qwen35_2b ? enhancement.get()
                                                 : polish[c.choice].get();
  const std::vector<TextGenerationRequest> requests = asked->requests();
  ASSERT_EQ(requests.size(), 1u);
  const TextGenerationRequest& request = requests.front();
  EXPECT_EQ(request.prompt, prompt);
  EXPECT_EQ(request.maximumResponseTokens, c.proposesStructure ? 192 : 77);
  // The text is fetched only now, by calling the row's function.
  EXPECT_EQ(request.instructions, c.instructions());
  EXPECT_EQ(request.grammar.has_value(), c.hasGrammar);
}

// Qwen3 1.7B has two rows because its one model has two ways in: generate uses the transform
// instructions and no grammar, while proposeStructure uses the list instructions with a grammar.
// The three polish rows share one system prompt and differ in the runner that must be asked.
INSTANTIATE_TEST_SUITE_P(
    Roles, TextModelRoleTest,
    ::testing::Values(
        RoleCase{"structureTransform", C::qwen3_1_7b, false, [] { return QwenStructureLanguageModel::transformInstructions; }, false},
        RoleCase{"structureList", C::qwen3_1_7b, true, [] { return DictationStructure::instructions; }, true},
        RoleCase{"enhancement", C::qwen35_2b, false, [] { return QwenEnhanceLanguageModel::instructions; }, false},
        RoleCase{"polishV22", C::vornPolishV22, false, [] { return VornPolishLanguageModel::systemPrompt; }, false},
        RoleCase{"polishV22Lite", C::vornPolishV22Lite, false, [] { return VornPolishLanguageModel::systemPrompt; }, false},
        RoleCase{"polishV32", C::vornPolishV32, false, [] { return VornPolishLanguageModel::systemPrompt; }, false}),
    [](const ::testing::TestParamInfo<RoleCase>& info) { return info.param.name; });

// Not installed: every model answers the unavailable text without asking its runner.
TEST(TextModelRolesTest, AModelNotInstalledIsUnavailableWithoutAskingItsRunner) {
  auto missing = std::make_shared<FakeTextModelRunner>([] { return std::optional<QString>(); });
  missing->setAnswer(QStringLiteral("never"));
  const std::vector<std::shared_ptr<const LocalLanguageModel>> models{
      std::make_shared<QwenStructureLanguageModel>(missing), std::make_shared<QwenEnhanceLanguageModel>(missing),
      std::make_shared<VornPolishLanguageModel>(missing)};
  // The three model classes share one runner and must report its state in the same way, down to
  // the wording of the error.
  for (const auto& model : models) {
    EXPECT_EQ(model->availability(), LocalIntelligenceAvailability::modelNotReady);
    const auto answer = model->generate(QStringLiteral("hello"), 8, {});
    // The error can be read only when there is no answer, so this must stop the test first.
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().description(), QStringLiteral("The on-device language model is unavailable."));
    model->prewarm();
  }
  EXPECT_TRUE(missing->requests().empty());
}

TEST(TextModelRolesTest, ThePolishBundlesAreListedButNoneCanBeDownloaded) {
  const auto bundles = VornPolishLanguageModel::bundles();
  // The size is asserted first because the lines below index the list. They also fix its order.
  ASSERT_EQ(bundles.size(), 3u);
  EXPECT_EQ(bundles[0].modelID, QStringLiteral("vorn-polish-v22-4bit"));
  EXPECT_EQ(bundles[1].modelID, QStringLiteral("vorn-polish-v22-lite"));
  EXPECT_EQ(bundles[2].modelID, QStringLiteral("vorn-polish-v32-4bit"));
  EXPECT_TRUE(bundles[0].appliesAdapter());
  EXPECT_TRUE(bundles[1].appliesAdapter());
  EXPECT_FALSE(bundles[2].appliesAdapter());
  for (const auto& bundle : bundles) {
    EXPECT_EQ(bundle.directoryName, bundle.modelID);
    // A set that is not pinned is what keeps a bundle from being downloaded.
    EXPECT_FALSE(bundle.downloadSet().isPinned()) << qPrintable(bundle.modelID);
    // The directory name works as the key: looking it up gives back the same bundle, while the
    // Qwen folder's name below finds none.
    EXPECT_EQ(VornPolishLanguageModel::bundle(bundle.directoryName), bundle);
  }
  EXPECT_EQ(VornPolishLanguageModel::defaultBundle().directoryName, QStringLiteral("vorn-polish-v22-lite"));
  EXPECT_FALSE(VornPolishLanguageModel::bundle(QStringLiteral("qwen3-1.7b-4bit")));
  EXPECT_FALSE(VornPolishLanguageModel::unpublishedReason.isEmpty());
}

// The runtime checks each text-model folder against the files of its own bundle, by name; the
// structure and system roles share the Qwen3 1.7B folder.
TEST(TextModelRolesTest, EachTextModelFolderIsCheckedAgainstItsOwnFiles) {
  const auto catalogue = PinnedModelSets::Catalogue::builtIn();
  const auto bundles = InstalledTextModelFiles::textModelBundles(catalogue);
  const auto qwen3 = InstalledTextModelFiles::pinnedFiles(bundles, QStringLiteral("qwen3-1.7b-4bit"));
  ASSERT_TRUE(qwen3);
  ASSERT_EQ(qwen3->size(), 1u);
  EXPECT_EQ(qwen3->front().name, QStringLiteral("Qwen3-1.7B-Q4_K_M.gguf"));
  // Name, size and digest describe one file, so a change of the pinned model has to change all
  // three here together.
  EXPECT_EQ(qwen3->front().sizeBytes, 1'282'439'264);
  EXPECT_EQ(qwen3->front().sha256, QStringLiteral("d2387ca2dbfee2ffabce7120d3770dadca0b293052bc2f0e138fdc940d9bc7b5"));
  const auto qwen35 = InstalledTextModelFiles::pinnedFiles(bundles, QStringLiteral("qwen3.5-2b-4bit"));
  ASSERT_TRUE(qwen35);
  EXPECT_EQ(qwen35->front().sha256, QStringLiteral("aaf42c8b7c3cab2bf3d69c355048d4a0ee9973d48f16c731c0520ee914699223"));
  // A polish folder is known by name although its bundle cannot be downloaded. Only a folder that
  // belongs to no bundle gives no result.
  EXPECT_TRUE(InstalledTextModelFiles::pinnedFiles(bundles, QStringLiteral("vorn-polish-v32-4bit")));
  EXPECT_FALSE(InstalledTextModelFiles::pinnedFiles(bundles, QStringLiteral("somewhere-else")));
}

// Hashes the file through the device, without holding it all in memory as one array. A file that
// cannot be opened gives an empty string, not a test failure.
QString sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

// A test catalogue's bundle over the generated model, in a models folder of its own.
class GeneratedTextModelTest : public ::testing::Test {
 protected:
  // The order matters. The model is written first because the bundle takes its size and digest
  // from the file, and the runtime and the runner are then built from that bundle. The pinned
  // values do not follow the file afterwards, so a test that alters the file sees a true mismatch.
  void SetUp() override {
    folder_ = QDir(models_.path()).filePath(QStringLiteral("tiny-qwen3"));
    ASSERT_TRUE(QDir().mkpath(folder_));
    const QString file = QDir(folder_).filePath(QStringLiteral("model.gguf"));
    auto written = testing::writeTinyQwen3Model(file);
    ASSERT_TRUE(written) << written.error().toStdString();
    bundle_ = {QStringLiteral("tiny-qwen3"), QStringLiteral("tiny-qwen3"), QStringLiteral("test/tiny-qwen3"), QString(40, u'a'),
               {{QStringLiteral("model.gguf"), sha256Of(file), QFileInfo(file).size()}}};
    VornPolishRuntimeSettings settings{.threadCount = 2};
    // The runtime asks for the pinned files by folder name. The look-up owns a copy of the bundle
    // list, so it does not depend on this function's locals.
    settings.pinnedFiles = [bundles = std::vector<PinnedModelBundle>{bundle_}](const QString& name) {
      return InstalledTextModelFiles::pinnedFiles(bundles, name);
    };
    settings.memoryMode = [] { return MemoryMode::fastest; };
    runtime_ = std::make_shared<VornPolishRuntime>(std::move(settings), std::make_shared<ModelJobGate>(),
                                                   std::make_shared<platform::BootTimeClock>());
    VornPolishTextModelRunnerSettings runner{.prewarmInstructions = VornPolishLanguageModel::systemPrompt};
    runner.installedFolder = InstalledTextModelFiles::installedFolder(bundle_, [path = models_.path()] {
      return std::optional<QString>(path);
    });
    runner_ = std::make_shared<VornPolishTextModelRunner>(std::move(runner), runtime_);
  }

  // Declared first and so destroyed last: the runner and the runtime are gone before the folder
  // with the model is deleted.
  QTemporaryDir models_;
  QString folder_;
  PinnedModelBundle bundle_;
  std::shared_ptr<VornPolishRuntime> runtime_;
  std::shared_ptr<VornPolishTextModelRunner> runner_;
};

TEST_F(GeneratedTextModelTest, TheStructureModelAnswersThroughTheRuntimeAndTheEnhancementShareIt) {
  // Both models use one runner and through it one runtime, so the folder loaded for the first also
  // serves the second.
  const QwenStructureLanguageModel structure(runner_);
  const QwenEnhanceLanguageModel enhancement(runner_);
  ASSERT_EQ(structure.availability(), LocalIntelligenceAvailability::available);
  const auto proposed = structure.proposeStructure(QStringLiteral(R"({"heading":"groceries","words":"milk eggs"})"), 48, {});
  ASSERT_TRUE(proposed) << qPrintable(proposed.error().description());
  // Held to the list record's grammar: a record's opening, whatever the random weights pick.
  EXPECT_TRUE(proposed->startsWith(u'{')) << qPrintable(*proposed);
  // The generated model never ends an answer by itself: its twelve tokens reach the limit, and the
  // runner says the answer was cut off rather than hand on its start.
  const auto enhanced = enhancement.generate(QStringLiteral("so um meet at three"), 12, {});
  ASSERT_FALSE(enhanced);
  EXPECT_EQ(enhanced.error(), LocalIntelligenceError::cutOff());
  EXPECT_EQ(runtime_->loadedDirectory(), folder_);
  // Two questions have been asked by now but the files were verified once, so the second used the
  // model that was already loaded.
  EXPECT_EQ(runtime_->verificationCount(), 1);
  // The warm-up finds the folder loaded and loads nothing again.
  enhancement.prewarm();
  EXPECT_EQ(runtime_->verificationCount(), 1);
}

// A file of the right size with one byte changed: installed by the size test, refused by the check
// before it loads.
TEST_F(GeneratedTextModelTest, OneByteChangedPassesTheSizeTestAndFailsTheIntegrityCheck) {
  // ReadWrite leaves the existing content and length in place, so the size still matches the
  // bundle.
  QFile file(QDir(folder_).filePath(QStringLiteral("model.gguf")));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.seek(file.size() / 2);
  // Peeking does not move the position, so putChar overwrites the very byte that was read.
  // Flipping the lowest bit always changes it: 0x40 becomes 0x41.
  const char middle = file.peek(1).at(0);
  ASSERT_TRUE(file.putChar(char(middle ^ 0x01)));
  // Closing writes out the buffered byte, so the runtime reads the changed file.
  file.close();
  EXPECT_TRUE(bundle_.isInstalled(models_.path()));
  const QwenStructureLanguageModel structure(runner_);
  // Availability goes by size, so a model that says it is available can still refuse to answer.
  EXPECT_EQ(structure.availability(), LocalIntelligenceAvailability::available);
  const auto answer = structure.generate(QStringLiteral("hello"), 8, {});
  ASSERT_FALSE(answer);
  // A failed integrity check reaches the caller as modelNotReady, the same as a missing model. The
  // detailed reason comes from verify, further down.
  EXPECT_EQ(answer.error(), LocalIntelligenceError::unavailable(LocalIntelligenceAvailability::modelNotReady));
  // The refused file leaves nothing loaded.
  EXPECT_FALSE(runtime_->loadedDirectory());
  const auto verified = bundle_.verify(models_.path());
  ASSERT_FALSE(verified);
  EXPECT_EQ(ModelArtifactVerifier::description(verified.error()),
            QStringLiteral("The installed model failed integrity verification. Download it again in Models."));
}

TEST_F(GeneratedTextModelTest, AFileOneByteShortIsNotInstalled) {
  QFile file(QDir(folder_).filePath(QStringLiteral("model.gguf")));
  ASSERT_TRUE(file.resize(file.size() - 1));
  EXPECT_FALSE(bundle_.isInstalled(models_.path()));
  EXPECT_EQ(runner_->availability(), LocalIntelligenceAvailability::modelNotReady);
  EXPECT_FALSE(runner_->generate({QString(), QStringLiteral("hello"), 4, std::nullopt}, {}));
  // The size already ruled the file out, so no verification was started for it.
  EXPECT_EQ(runtime_->verificationCount(), 0);
}

}  // namespace textmodelrolestest
}  // namespace pellumar::app
