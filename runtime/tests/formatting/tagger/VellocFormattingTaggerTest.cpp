/*
 * Checks the pinned tagger bundles and the cache that hands out taggers for their folders. The
 * bundle tests compare the pinned lists with literal counts and sizes, then write files of those
 * sizes into a temporary models folder and change one at a time. The cache tests follow a tagger
 * from refusal, through first use and release, to use again, and compare pointers to prove that
 * the object stays the same. No real model runs: a fake environment stands in for the graph, and
 * the rig counts how often an environment is asked for.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QJsonDocument>

#include "TaggerTestSupport.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/TinyTaggerFolder.h"
#include "pellumar/runtime/formatting/tagger/VellocFormattingTagger.h"

namespace pellumar {
namespace {

namespace V = VellocFormattingTagger;

// Files of the pinned sizes, holding nothing: the installed test reads sizes only.
void writeSized(const QString& modelsFolder, const PinnedModelBundle& bundle, const QString& shortFile = {}) {
  // A null shortFile matches no named file, so without that argument each file gets its full size.
  // Truncating first lets a second call mend the folder that an earlier call left one byte short.
  const QDir folder(bundle.folder(modelsFolder));
  QDir().mkpath(folder.path());
  for (const auto& file : bundle.files) {
    QFile out(folder.filePath(file.name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(out.resize(file.name == shortFile ? file.sizeBytes - 1 : file.sizeBytes));
  }
}

TEST(VellocFormattingTagger, TheTwoBundlesArePinnedWithTheirLicencesAndListedOnly) {
  struct Case {
    const PinnedModelBundle& bundle;
    const char* modelID;
    std::size_t files;
    qint64 bytes;
    QStringList licences;
  };
  const Case cases[] = {
      {V::ondrel(), "velloc-ondrel-1.0", 10, 129'207'263, {"LICENSE", "LICENSE-LLAMA-3.1.txt", "NOTICE", "ATTRIBUTION.md"}},
      {V::cavrel(), "velloc-cavrel-1.0", 11, 209'058'557,
       {"GEMMA_TERMS_OF_USE.txt", "GEMMA_PROHIBITED_USE_POLICY.txt", "LICENSE-LLAMA-3.1.txt", "NOTICE", "ATTRIBUTION.md"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.bundle.modelID, c.modelID);
    EXPECT_EQ(c.bundle.directoryName, c.modelID);
    EXPECT_EQ(c.bundle.files.size(), c.files);
    EXPECT_EQ(c.bundle.bundleSizeBytes(), c.bytes);
    EXPECT_EQ(c.bundle.revision.size(), 40);
    EXPECT_FALSE(c.bundle.appliesAdapter());
    QStringList names;
    for (const auto& file : c.bundle.files) names << file.name;
    // A bundle lacking one of these names could be complete by its own list and still give the
    // tagger a folder it cannot use.
    for (const auto& required : OnnxFormattingTagger::requiredFiles()) EXPECT_TRUE(names.contains(required)) << c.modelID;
    for (const auto& licence : c.licences) EXPECT_TRUE(names.contains(licence)) << licence.toStdString();
  }
  // An assertion that stops the test, because the next line reads the first element.
  ASSERT_EQ(V::bundles().size(), 2u);
  EXPECT_EQ(V::bundles()[0].modelID, "velloc-ondrel-1.0");
  EXPECT_FALSE(V::isDownloadable);
}

TEST(VellocFormattingTagger, InstalledOnlyWithEveryFileAtItsSize) {
  QTemporaryDir models;
  EXPECT_FALSE(V::isInstalled(V::ondrel(), std::nullopt));
  EXPECT_FALSE(V::isInstalled(V::ondrel(), models.path())) << "an empty models folder";
  // One file is a single byte short and the others are exact, so a test for presence alone would
  // wrongly pass here.
  writeSized(models.path(), V::ondrel(), "thresholds.json");
  EXPECT_FALSE(V::isInstalled(V::ondrel(), models.path())) << "thresholds.json of 64 bytes";
  writeSized(models.path(), V::ondrel());
  EXPECT_TRUE(V::isInstalled(V::ondrel(), models.path()));
  // Both bundles share the models folder, but the files of one must not count for the other.
  EXPECT_FALSE(V::isInstalled(V::cavrel(), models.path()));
}

TEST(VellocFormattingTagger, OneTaggerPerInstalledFolderKeptAcrossReleases) {
  QTemporaryDir models;
  testing::TaggerRig rig;
  // Set before dependencies() is called, since that copies the environment pointer into its
  // closure; a later change to the rig would not reach the cache.
  rig.environment = std::make_shared<platform::FakeOnnxEnvironment>();
  V::TaggerCache cache(rig.dependencies());
  cache.releaseAll();  // an empty cache returns at once

  EXPECT_EQ(cache.tagger(V::ondrel(), models.path()), nullptr) << "not installed";
  writeSized(models.path(), V::ondrel(), "thresholds.json");
  EXPECT_EQ(cache.tagger(V::ondrel(), models.path()), nullptr) << "one file short";
  // The same path was refused twice above, so this also shows that the cache does not remember a
  // refusal once the files are right.
  writeSized(models.path(), V::ondrel());
  writeSized(models.path(), V::cavrel());

  const auto ondrel = cache.tagger(V::ondrel(), models.path());
  ASSERT_NE(ondrel, nullptr);
  EXPECT_EQ(cache.tagger(V::ondrel(), models.path() + "/"), ondrel) << "the same folder, the same object";
  const auto cavrel = cache.tagger(V::cavrel(), models.path());
  ASSERT_NE(cavrel, nullptr);
  EXPECT_NE(cavrel, ondrel);
  EXPECT_FALSE(ondrel->isLoaded()) << "handing a tagger out loads nothing";
  // The counter is shared with the closure inside the dependencies, so zero means that neither
  // tagger has asked for an environment yet.
  EXPECT_EQ(rig.environmentsMade->load(), 0);

  cache.releaseAll();
  EXPECT_EQ(cache.tagger(V::ondrel(), models.path()), ondrel);
}

TEST(VellocFormattingTagger, ReleasingAllUnloadsEveryLoadedTagger) {
  QTemporaryDir models;
  auto fake = std::make_shared<platform::FakeOnnxEnvironment>();
  testing::TaggerRig rig;
  rig.environment = fake;
  V::TaggerCache cache(rig.dependencies());
  const testing::TinyTaggerFolder tiny({"one"});
  const QString folder = models.filePath("tagger");
  // Opening a file for writing does not create its folder, so the folder has to exist before the
  // loop.
  QDir().mkpath(folder);
  // The files are put one by one because TinyTaggerFolder::write would run a Python script to
  // build a graph. Here the graph file holds only the word "graph".
  for (const auto& [name, bytes] : std::vector<std::pair<QString, QByteArray>>{
           {"tokenizer.json", tiny.tokenizerJson()},
           {"tokenizer_config.json", "{}"},
           {"tagger_config.json", QJsonDocument(testing::TinyTaggerFolder::configuration(64, 8)).toJson()},
           {"thresholds.json", QJsonDocument(testing::TinyTaggerFolder::thresholds()).toJson()},
           {"tagger.onnx", "graph"}})
    ASSERT_TRUE(testing::TinyTaggerFolder::put(QDir(folder).filePath(name), bytes));
  // Registered under the very path the tagger will open. The answer is one row for the single word
  // "one", with widths 8, 4, 4 and 2, and the score of 1 in class 0 means no change for each head.
  fake->addGraph(QDir(folder).filePath("tagger.onnx"), {"input_ids", "attention_mask", "word_index"}, {"punct", "case", "delete", "brk"},
                 [](const platform::FakeOnnxEnvironment::Tensors&) -> Expected<platform::FakeOnnxEnvironment::Tensors, platform::OnnxError> {
                   platform::FakeOnnxEnvironment::Tensors out;
                   out["punct"].floats = {1, 0, 0, 0, 0, 0, 0, 0};
                   out["case"].floats = {1, 0, 0, 0};
                   out["delete"].floats = {1, 0, 0, 0};
                   out["brk"].floats = {1, 0};
                   return out;
                 });
  const auto tagger = cache.taggerForFolder(folder);
  ASSERT_TRUE(tagger->tag({"one"}, "en", {}));
  // Without this check the wait below could succeed on a tagger that had never loaded.
  ASSERT_TRUE(tagger->isLoaded());
  cache.releaseAll();
  // Polled for up to five seconds, so the test does not depend on the unload being finished when
  // releaseAll returns.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !tagger->isLoaded(); }, 5000));
  EXPECT_EQ(cache.taggerForFolder(folder + "/"), tagger);
  ASSERT_TRUE(tagger->tag({"one"}, "en", {})) << "used again, it loads again";
  EXPECT_TRUE(tagger->isLoaded());
}

}  // namespace
}  // namespace pellumar
