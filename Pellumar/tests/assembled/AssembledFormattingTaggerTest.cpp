// The formatting tagger in the assembled application: a small tagger bundle (a python3-onnx graph
// and its tokenizer, pinned by a test catalogue at its sizes) lies in the models folder and the
// ONNX runner is on this computer. The Formatting page names it as the model in effect, a Polished
// dictation loads it while the speaker speaks and formats by its tags, and without the runner the
// same bundle is neither in effect nor used.
#include <gtest/gtest.h>

#include <QDirIterator>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/runtime/formatting/tagger/OnnxFormattingTagger.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/testing/fixtures/TinyTaggerFolder.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

using C = VornPolishModelChoice;
using pellumar::testing::TinyTaggerFolder;

const QStringList taggedWords{"we", "meet", "at", "nine", "tomorrow", "is", "that", "fine"};

class FormattingTaggerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    auto runner = platform::locateOnnxRunner();
    if (!runner) GTEST_SKIP() << qPrintable(runner.error().description());
    location = *runner;
    // "tomorrow" ends a sentence and "is" starts the next with a capital; "fine" asks a question.
    TinyTaggerFolder tiny(taggedWords);
    tiny.setScores("tomorrow", "punct", {0.1f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    tiny.setScores("is", "case", {0.1f, 0.0f, 0.9f, 0.0f});
    tiny.setScores("fine", "punct", {0.1f, 0.0f, 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f});
    source = home.filePath(QStringLiteral("tagger-source"));
    const auto written = tiny.write(source, TinyTaggerFolder::configuration(64, 8), TinyTaggerFolder::thresholds());
    ASSERT_TRUE(written) << qPrintable(written.error());
    bundle = PinnedModelSet{QStringLiteral("velloc-ondrel-1.0"), QStringLiteral("pellumar-tests/tagger"), QString(40, u'a'),
                            QStringLiteral("velloc-ondrel-1.0"), {}, {}};
    for (const QString& name : QDir(source).entryList(QDir::Files, QDir::Name))
      bundle.files.push_back({name, QFileInfo(QDir(source).filePath(name)).size(), QString()});
    catalogue.formatting[C::vellocOndrel] = bundle;

    configureEdge = [this](PellumarApplication::Platform& edge) {
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.modelSets = catalogue.modelSets();
      if (withRunner) edge.onnxRunner = location;
    };
  }

  void installBundle() const {
    const QString folder = bundle.folder(*modelsFolder());
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& file : bundle.files) ASSERT_TRUE(QFile::copy(QDir(source).filePath(file.name), QDir(folder).filePath(file.name)));
  }

  // The action of a card of the Models page's formatting section, "absent" when it has none.
  static QString actionOf(ModelsPageModel& page, const QString& id) {
    for (const QVariant& group : page.formattingGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  }

  std::shared_ptr<const OnnxFormattingTagger> tagger() const {
    return std::dynamic_pointer_cast<const OnnxFormattingTagger>(app->textModels().dictationFormattingTagger(C::vellocOndrel));
  }

  platform::OnnxRunnerLocation location;
  QString source;
  PinnedModelSet bundle;
  pellumar::testing::TestCatalogue catalogue;
  bool withRunner = true;
};

TEST_F(FormattingTaggerTest, AnInstalledTaggerIsInEffectAndFormatsAPolishedDictation) {
  ASSERT_NO_FATAL_FAILURE(installBundle());
  VornPolishPreferences::save(C::vellocOndrel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());

  FormattingPageModel* formatting = app->settingsWindow()->formattingPage();
  ASSERT_NE(formatting, nullptr);
  formatting->pageShown();
  EXPECT_EQ(formatting->modelSelection(), VornPolishModelChoices::toString(C::vellocOndrel));
  EXPECT_EQ(formatting->modelExplanation(),
            QStringLiteral("Polished uses the Velloc Ondrel tagger: it marks each word and never rewrites one. English."));

  // On the Models page the installed tagger is the one in use; the other, whose files are not
  // published, is listed and offers no download.
  ModelsPageModel* models = app->settingsWindow()->modelsPage();
  ASSERT_NE(models, nullptr);
  EXPECT_EQ(actionOf(*models, bundle.id), QStringLiteral("active"));
  EXPECT_EQ(actionOf(*models, QStringLiteral("velloc-cavrel-1.0")), QStringLiteral("unsupported"));

  const auto served = tagger();
  ASSERT_NE(served, nullptr);
  const OnnxFormattingTagger& onnx = *served;
  EXPECT_FALSE(onnx.isLoaded()) << "nothing loads the tagger before a dictation needs it";
  pellumar::testing::LogCapture log;
  engineHears(taggedWords.join(u' '));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  ASSERT_TRUE(waitUntil([&] { return onnx.isLoaded(); }, longWaitMs)) << "loaded while the speaker speaks";
  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("We meet at nine tomorrow. Is that fine?"));
  const QStringList finished = log.captured().filter(QStringLiteral("FormattingFinished"));
  ASSERT_EQ(finished.size(), 1) << qPrintable(log.captured().join(u'\n'));
  EXPECT_TRUE(finished.front().contains(QStringLiteral("modelUsed=1"))) << qPrintable(finished.front());
}

TEST_F(FormattingTaggerTest, WithoutTheRunnerTheSameBundleIsNeitherInEffectNorUsed) {
  withRunner = false;
  ASSERT_NO_FATAL_FAILURE(installBundle());
  VornPolishPreferences::save(C::vellocOndrel, *identity);
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  FormattingPageModel* formatting = app->settingsWindow()->formattingPage();
  ASSERT_NE(formatting, nullptr);
  formatting->pageShown();
  EXPECT_EQ(formatting->modelSelection(), VornPolishModelChoices::toString(C::rules));
  EXPECT_FALSE(formatting->modelOptions().contains(VornPolishModelChoices::toString(C::vellocOndrel)));
  EXPECT_EQ(app->textModels().dictationFormattingTagger(C::vellocOndrel), nullptr);
}

}  // namespace
}  // namespace pellumar::app::assembled
