/*
 * These tests check which text model each formatting choice yields and how that model reaches a
 * dictation. The first builds the model set over one runner and asks it for one choice after
 * another. The other two put fake language models straight into the roles, so a test can see what
 * TranscriptProcessing hands on or asks. The saved choice travels through an InMemorySettingsStore
 * that the test and the processing share, so a test saves the choice before it builds the request.
 */
#include "flow/textmodel/DictationTextModels.h"
#include "pellumar/core/text/lists/DictationStructureModel.h"

#include <gtest/gtest.h>

#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/tone/ToneContext.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/FakeLocalLanguageModel.h"
#include "textmodel/FakeTextModelRunner.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;
using textmodeltest::FakeTextModelRunner;

// Each call makes a new deadline over a clock of its own, so no two model sets in these tests
// share one.
std::shared_ptr<AsyncDeadline> deadline() {
  return std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.textModelsTest"),
                                         std::make_shared<platform::BootTimeClock>());
}

// The formatting choices a text model serves, and those that have none here: Qwen3 1.7B is the
// model that structures lists, the system choice the formatter, both over the one runner.
TEST(DictationTextModelsTest, TheQwenChoiceStructuresListsAndTheSystemChoiceFormats) {
  // The look-up finds no file, so this runner reports modelNotReady all through the test. The
  // models are handed out all the same: having a runner decides which models exist, and whether
  // they can answer is a separate question.
  const auto runner = std::make_shared<FakeTextModelRunner>([] { return std::optional<QString>(); });
  // With no folder runners the enhancement and polish choices have nothing to run on, so they come
  // out null in the loop below.
  const DictationTextModels models(runner, deadline(), DictationTextModels::FolderRunners{}, nullptr);
  ASSERT_NE(models.formattingModel(C::qwen3_1_7b), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<const DictationStructureModel>(models.formattingModel(C::qwen3_1_7b)), nullptr);
  // The null check has to come before the cast: casting a null pointer also gives null, so the
  // next line would pass with no model at all.
  ASSERT_NE(models.formattingModel(C::systemModel), nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<const DictationStructureModel>(models.formattingModel(C::systemModel)), nullptr);
  for (const C choice : {C::rules, C::vellocOndrel, C::vellocCavrel, C::vornPolishV22, C::vornPolishV22Lite,
                         C::vornPolishV32, C::qwen35_2b}) {
    EXPECT_EQ(models.formattingModel(choice), nullptr) << qPrintable(VornPolishModelChoices::toString(choice));
  }
  EXPECT_NE(models.toneRewriter(), nullptr);
  EXPECT_NE(models.promptModel(), nullptr);
  // This compares pointers: the set gives back the very runner it was made over.
  EXPECT_EQ(models.runner(), runner);

  // Without a runner there is no text model at all.
  const DictationTextModels none(std::shared_ptr<const LocalTextModelRunner>(), deadline(), DictationTextModels::FolderRunners{}, nullptr);
  for (const C choice : VornPolishModelChoices::allCases) EXPECT_EQ(none.formattingModel(choice), nullptr);
  EXPECT_EQ(none.toneRewriter(), nullptr);
  EXPECT_EQ(none.promptModel(), nullptr);
}

// The fakes stay reachable beside the model set, so a test can change their state or read their
// prompts after the set has taken them. They must be declared before models, whose initialiser
// reads both.
struct Watched {
  std::shared_ptr<platform::FakeLocalLanguageModel> formatter = std::make_shared<platform::FakeLocalLanguageModel>();
  std::shared_ptr<platform::FakeLocalLanguageModel> toneRewriter = std::make_shared<platform::FakeLocalLanguageModel>();
  std::shared_ptr<const DictationTextModels> models =
      std::make_shared<const DictationTextModels>(DictationTextModels::Roles{formatter, toneRewriter, nullptr, nullptr, nullptr}, deadline());
};

// Only the tone varies between callers. The language is fixed to English because the tests read
// the request's englishFormatter.
ActiveDictationBehavior emailBehaviour(const QString& tone) {
  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguageProfile::english();
  behavior.formattingMode = TranscriptFormattingMode::smart;
  behavior.destination = DictationDestination::prose;
  behavior.toneContext = QStringLiteral("email");
  behavior.tone = tone;
  return behavior;
}

// A saved system-model choice hands its formatter to the pass; English is left to it only while it
// can answer, and the rules choice has no model.
TEST(DictationTextModelsTest, TheFormattingRequestCarriesTheChoicesModel) {
  InMemorySettingsStore defaults;
  Watched watched;
  TranscriptProcessing processing(defaults, nullptr, watched.models);
  const auto behavior = emailBehaviour(QStringLiteral("neutral"));
  // The choice is saved after processing was built and still counts: the store is read for each
  // request, which the later switch to the rules relies on too.
  VornPolishPreferences::save(C::systemModel, defaults);
  auto request = processing.formattingRequest(QStringLiteral("hello"), behavior, QString());
  EXPECT_EQ(request.model, watched.formatter);
  EXPECT_EQ(request.englishFormatter, FormattingPass::EnglishFormatter::vornPolish);

  // Losing availability changes only who formats English. The model stays in the request, so a
  // request with a model is no sign that the model can answer.
  watched.formatter->setAvailability(LocalIntelligenceAvailability::modelNotReady);
  request = processing.formattingRequest(QStringLiteral("hello"), behavior, QString());
  EXPECT_EQ(request.model, watched.formatter);
  EXPECT_EQ(request.englishFormatter, FormattingPass::EnglishFormatter::cleanupRules) << "its file is gone";

  // The formatter is still modelNotReady from the step above, so the null model is what sets this
  // case apart.
  VornPolishPreferences::save(C::rules, defaults);
  request = processing.formattingRequest(QStringLiteral("hello"), behavior, QString());
  EXPECT_EQ(request.model, nullptr);
  EXPECT_EQ(request.englishFormatter, FormattingPass::EnglishFormatter::cleanupRules);
}

// The professional tone chosen for e-mail reaches the tone rewriter with the message and its kind;
// the neutral tone asks nothing of it.
TEST(DictationTextModelsTest, AChosenProfessionalToneReachesTheToneRewriter) {
  InMemorySettingsStore defaults;
  Watched watched;
  watched.toneRewriter->setAnswer(QStringLiteral("Hello team, I will send the report tomorrow."));
  TranscriptProcessing processing(defaults, nullptr, watched.models);
  const QString said = QStringLiteral("hello team i will send the report tomorrow");
  // Both text arguments hold the same words, so the prompt check holds whichever of the two the
  // rewriter is given.
  const ProcessedTranscription input{
      TranscriptionResult(said, said, 0, false, QStringLiteral("whisper-base"), 0.4, {}, 0, {}, {}, false, false,
                          SubtitleTimingSource::segment),
      {}, 1};

  // The neutral call has to come first. The fake keeps its prompts, so an empty list here and one
  // entry after the next call show that only the professional tone asked.
  processing.enhanceForMode(input, emailBehaviour(QStringLiteral("neutral")));
  EXPECT_TRUE(watched.toneRewriter->prompts().isEmpty());

  processing.enhanceForMode(input, emailBehaviour(QStringLiteral("professional")));
  const QStringList prompts = watched.toneRewriter->prompts();
  ASSERT_EQ(prompts.size(), 1);
  EXPECT_TRUE(prompts.front().contains(ToneContexts::englishTitle(ToneContext::email))) << qPrintable(prompts.front());
  // The comparison ignores case, so it still holds if the words are capitalised on their way into
  // the prompt.
  EXPECT_TRUE(prompts.front().contains(QStringLiteral("report tomorrow"), Qt::CaseInsensitive)) << qPrintable(prompts.front());
}

}  // namespace
}  // namespace pellumar::app
