/*
 * These tests check when a formatting choice gets a tagger, that one tagger object is handed out
 * for one folder, and that only English dictations receive it. The fixture describes small
 * bundles, writes them to a temporary models folder when a test asks, and builds FormattingTaggers
 * over that folder. DictationTextModels, TranscriptProcessing and TextModelWarmUp then pass the
 * tagger on. The folder is looked at whenever a tagger is asked for, so tests can install or
 * delete files between calls. The files hold filler bytes, which is enough because no tagger is
 * run on text here.
 */
#include "flow/textmodel/FormattingTaggers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "flow/textmodel/DictationTextModels.h"
#include "flow/textmodel/TextModelWarmUp.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeOnnxEnvironment.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;

// A small bundle for each tagger choice in a models folder of the test's own.
class FormattingTaggersTest : public ::testing::Test {
 protected:
  // This only describes the bundles and writes nothing. A bundle is on disk only after a test has
  // called install for it.
  void SetUp() override {
    for (const auto& [choice, id] : {std::pair{C::vellocOndrel, "velloc-ondrel-1.0"}, std::pair{C::vellocCavrel, "velloc-cavrel-1.0"}}) {
      PinnedModelSet set{QString::fromLatin1(id), QStringLiteral("owner/tagger"), QStringLiteral("r1"), QString::fromLatin1(id), {}, {}};
      set.files = {{QStringLiteral("tagger.onnx"), 8, QString()}, {QStringLiteral("thresholds.json"), 4, QString()}};
      bundles[choice] = set;
    }
    // A polish bundle the catalogue also holds: never a tagger.
    bundles[C::vornPolishV32] = PinnedModelSet{QStringLiteral("vorn-polish-v32-4bit"), {}, {}, QStringLiteral("vorn"), {}, {}};
  }

  // Writes every file of the bundle at its declared size and takes shortBy bytes off the last one.
  // With shortBy 1, tagger.onnx gets its 8 bytes and thresholds.json gets 3 of its 4. The choice
  // must be a key of bundles, since at() throws for any other, and a bundle that lists no files
  // leaves just an empty folder. A failed ASSERT ends this helper, not the test that called it.
  void install(C choice, qint64 shortBy = 0) const {
    const auto& set = bundles.at(choice);
    const QString folder = set.folder(models.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& file : set.files) {
      QFile out(QDir(folder).filePath(file.name));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      // The last file is recognised by its address, so the loop must take file by reference. A
      // copy would have another address and no file would ever be shortened.
      out.write(QByteArray(&file == &set.files.back() ? file.sizeBytes - shortBy : file.sizeBytes, 'x'));
    }
  }

  // Each call makes a separate cache over a fake ONNX environment, so taggers from two calls are
  // never the same objects.
  std::shared_ptr<VellocFormattingTagger::TaggerCache> cache() const {
    OnnxFormattingTaggerDependencies dependencies;
    dependencies.makeEnvironment = [] { return std::make_shared<platform::FakeOnnxEnvironment>(); };
    dependencies.memoryMode = [] { return MemoryMode::balanced; };
    dependencies.clock = std::make_shared<platform::BootTimeClock>();
    return std::make_shared<VellocFormattingTagger::TaggerCache>(std::move(dependencies));
  }

  // A null cache stands for a build or machine without the runner. The folder's path is copied
  // into the look-up, but its contents are read only later.
  FormattingTaggers taggers(bool runner) const {
    return FormattingTaggers(bundles, [folder = models.path()] { return std::optional<QString>(folder); },
                             runner ? cache() : nullptr);
  }

  QTemporaryDir models;
  std::map<C, PinnedModelSet> bundles;
};

TEST_F(FormattingTaggersTest, ATaggerServesItsChoiceOnlyWhenInstalledWithTheRunner) {
  struct Case {
    const char* what;
    C choice;
    bool install;
    qint64 shortBy;
    bool runner;
    bool served;
  };
  // Each row after the first takes away something a tagger needs: the runner, the files, a single
  // byte or a choice that has a tagger. The rules row must leave install false, because that
  // choice has no bundle to write.
  const Case cases[] = {
      {"installed, runner here", C::vellocOndrel, true, 0, true, true},
      {"installed, no runner", C::vellocOndrel, true, 0, false, false},
      {"not installed", C::vellocCavrel, false, 0, true, false},
      {"a file one byte short", C::vellocCavrel, true, 1, true, false},
      {"not a tagger choice", C::vornPolishV32, true, 0, true, false},
      {"the rules", C::rules, false, 0, true, false},
  };
  for (const auto& c : cases) {
    // The folder is emptied and made again for each row, so a row sees only the files it installs
    // itself.
    QDir(models.path()).removeRecursively();
    QDir().mkpath(models.path());
    if (c.install) install(c.choice, c.shortBy);
    // Built anew for each row, cache included, so a tagger made for an earlier row cannot answer
    // for this one.
    const auto served = taggers(c.runner);
    EXPECT_EQ(served.tagger(c.choice) != nullptr, c.served) << c.what;
    // Whether taggers run here depends on the runner alone: it is true even for the row where
    // nothing is installed.
    EXPECT_EQ(served.runsHere(), c.runner) << c.what;
  }
}

TEST_F(FormattingTaggersTest, TheSameFolderGivesTheSameTaggerAndThePassGetsIt) {
  install(C::vellocOndrel);
  install(C::vellocCavrel);
  // One object serves the whole test, because the checks compare pointers and these can only match
  // within one cache.
  auto shared = std::make_shared<const FormattingTaggers>(taggers(true));
  const auto ondrel = shared->tagger(C::vellocOndrel);
  // Without this check, two null results would count as the same tagger in the lines below.
  ASSERT_NE(ondrel, nullptr);
  EXPECT_EQ(shared->tagger(C::vellocOndrel), ondrel);
  EXPECT_NE(shared->tagger(C::vellocCavrel), ondrel);
  // Releasing does not drop the tagger objects from the cache, so a pointer taken before it is
  // still the one the next look-up returns.
  shared->releaseAll();
  EXPECT_EQ(shared->tagger(C::vellocOndrel), ondrel) << "released, still the cached object";

  DictationTextModels::Roles roles;
  // The roles hold nothing but the taggers, so a tagger is all this model set can give a request.
  roles.taggers = shared;
  const auto textModels = std::make_shared<const DictationTextModels>(
      roles, std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.taggersTest"),
                                             std::make_shared<platform::BootTimeClock>()));
  EXPECT_EQ(textModels->dictationFormattingTagger(C::vellocOndrel), ondrel);
  EXPECT_EQ(textModels->dictationFormattingTagger(C::qwen3_1_7b), nullptr);
  EXPECT_EQ(textModels->formattingModel(C::vellocOndrel), nullptr) << "a tagger choice has no text model";

  // The dictation's formatting request carries the saved choice's tagger, and only that.
  InMemorySettingsStore defaults;
  TranscriptProcessing processing(defaults, nullptr, textModels);
  ActiveDictationBehavior behavior;
  behavior.formattingMode = TranscriptFormattingMode::smart;
  behavior.languageProfile = LanguageProfile::english();
  VornPolishPreferences::save(C::vellocOndrel, defaults);
  EXPECT_EQ(processing.formattingRequest(QStringLiteral("hello"), behavior, QString()).tagger, ondrel);
  VornPolishPreferences::save(C::rules, defaults);
  EXPECT_EQ(processing.formattingRequest(QStringLiteral("hello"), behavior, QString()).tagger, nullptr);
  // The choice has to be saved again because the rules were saved just above. Otherwise the null
  // tagger would come from the rules and say nothing about the removed folder. The cached object
  // still exists at this point, so the null shows that the disk is looked at for each request.
  QDir(bundles.at(C::vellocOndrel).folder(models.path())).removeRecursively();
  VornPolishPreferences::save(C::vellocOndrel, defaults);
  EXPECT_EQ(processing.formattingRequest(QStringLiteral("hello"), behavior, QString()).tagger, nullptr)
      << "a bundle removed while running is no longer used";
}

// The taggers are English models: with one installed and chosen, only a dictation whose input
// language code begins with "en" is handed to it, and only such a dictation loads it ahead.
TEST_F(FormattingTaggersTest, OnlyEnglishDictationsGetTheTaggerAndWarmItUp) {
  install(C::vellocOndrel);
  DictationTextModels::Roles roles;
  roles.taggers = std::make_shared<const FormattingTaggers>(taggers(true));
  const auto textModels = std::make_shared<const DictationTextModels>(
      roles, std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.taggersTest"),
                                             std::make_shared<platform::BootTimeClock>()));
  // Fetched once as the expected pointer. The request of each English row must carry this same
  // object, not merely some tagger.
  const auto tagger = textModels->dictationFormattingTagger(C::vellocOndrel);
  ASSERT_NE(tagger, nullptr);
  InMemorySettingsStore defaults;
  VornPolishPreferences::save(C::vellocOndrel, defaults);
  TranscriptProcessing processing(defaults, nullptr, textModels);
  struct Case {
    const char* code;
    bool tagged;
  };
  // "en-GB" would fail a plain comparison with "en", so it shows that a region suffix is accepted.
  // "auto" does not say which language is spoken and counts as not English.
  const Case cases[] = {{"en", true}, {"en-GB", true}, {"de", false}, {"es", false}, {"auto", false}, {"hi", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ActiveDictationBehavior behavior;
    behavior.formattingMode = TranscriptFormattingMode::smart;
    behavior.languageProfile.inputLanguageCode = QString::fromLatin1(c.code);
    EXPECT_EQ(processing.formattingRequest(QStringLiteral("hello"), behavior, QString()).tagger,
              c.tagged ? tagger : nullptr);
    // Every row has its own warm-up, so no state carries over from the row before. The returned
    // value tells whether this dictation set off a load.
    TextModelWarmUp warmUp(textModels);
    EXPECT_EQ(warmUp.dictationStarted(TranscriptFormattingMode::smart, C::vellocOndrel, QString::fromLatin1(c.code)),
              c.tagged);
    // The load goes on after dictationStarted returns. Waiting for it here keeps one row's work
    // from running into the next.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !warmUp.isRunning(); }, 10'000));
  }
}

}  // namespace
}  // namespace pellumar::app
