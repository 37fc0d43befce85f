/*
 * Checks that a window planned in the background is refined on another thread and ends up with the
 * same text as a plan made directly, and that an edit of a selection is answered at once with no
 * plan. The held recognizer stops the refinement midway until the test releases it, which lets the
 * test look at the state in between. PlanRig gathers the settings, text models, processing and
 * behavior that both ways of planning take.
 */
#include <gtest/gtest.h>

#include <thread>

#include "dictation/support/HeldLanguageRecognizer.h"
#include "flow/longdictation/LongDictationPolish.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {
namespace {

// A text model that is there and never asked here: a window is only planned, not polished.
class ReadyRunner final : public LocalTextModelRunner {
 public:
  // Says it is available so that a plan can come with a model; a call to generate would get an
  // error, not text.
  LocalIntelligenceAvailability availability() const override { return LocalIntelligenceAvailability::available; }
  Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest&, std::stop_token) const override {
    return unexpected(LocalIntelligenceError::emptyResponse());
  }
  void prewarm() const override {}
};

// The settings choose the system model and the behavior asks for smart formatting. The language is
// left automatic, and the first test counts on the recognizer being asked about it.
struct PlanRig {
  explicit PlanRig(std::shared_ptr<const LanguageRecognizer> recognizer) : processing(defaults, recognizer, models) {
    VornPolishPreferences::save(VornPolishModelChoice::systemModel, defaults);
    behavior.languageProfile = LanguageProfile{QString(LanguageProfile::automaticCode)};
    behavior.formattingMode = TranscriptFormattingMode::smart;
  }

  // The order of these members matters: models is built from deadline, and processing from
  // defaults and models, so each must be declared after what it uses.
  InMemorySettingsStore defaults;
  std::shared_ptr<AsyncDeadline> deadline = std::make_shared<AsyncDeadline>(
      QStringLiteral("com.pellumar.app.planTest"), std::make_shared<platform::BootTimeClock>());
  std::shared_ptr<const DictationTextModels> models = std::make_shared<const DictationTextModels>(
      std::make_shared<ReadyRunner>(), deadline, DictationTextModels::FolderRunners{}, nullptr);
  TranscriptProcessing processing;
  ActiveDictationBehavior behavior;
};

// A window of a long dictation is refined off the main thread before it is polished ahead, into
// the text the main thread's plan gives.
TEST(LongDictationPlanInBackground, AWindowIsRefinedOffTheMainThreadIntoThePlansText) {
  const auto recognizer = std::make_shared<HeldLanguageRecognizer>();
  PlanRig rig(recognizer);
  const QString window = QStringLiteral("um so we talked about the garden and the budget");
  QObject context;
  // The outer optional tells whether the callback has run, the inner one whether it brought a
  // plan. Empty outside means still waiting; set outside but empty inside means answered with no
  // plan.
  std::optional<std::optional<LongDictationPolish::Plan>> planned;
  LongDictationPolish::planInBackground(window, rig.behavior, rig.processing, *rig.models, rig.defaults, &context,
                                        [&planned](std::optional<LongDictationPolish::Plan> plan) { planned = plan; });
  ASSERT_TRUE(recognizer->waitUntilAsked());
  // The recognizer is asked as part of the refinement, so the thread it was asked on shows where
  // the refinement runs.
  EXPECT_NE(recognizer->askedOn().front(), std::this_thread::get_id());
  EXPECT_FALSE(planned) << "the plan waits for its refinement";
  recognizer->release();
  ASSERT_TRUE(pellumar::testing::waitUntil([&planned] { return planned.has_value(); }, 20000));
  ASSERT_TRUE(planned->has_value());

  // A second rig with a recognizer that nobody has to release, so the direct plan can run to its
  // end on this thread. Window and settings are the same, so the texts can be compared.
  PlanRig sameRig(std::make_shared<SureEnglishRecognizer>());
  const auto expected = LongDictationPolish::plan(window, sameRig.behavior, sameRig.processing, *sameRig.models,
                                                  sameRig.defaults);
  ASSERT_TRUE(expected);
  EXPECT_EQ((*planned)->refinedText, expected->refinedText);
  // Without this, the equality above would also hold if neither way had refined anything.
  EXPECT_NE((*planned)->refinedText, window) << "the filler went";
  EXPECT_EQ((*planned)->choice, VornPolishModelChoice::systemModel);
  EXPECT_TRUE((*planned)->model);
}

// Nothing is planned for an edit of a selection: the answer comes at once, with nothing refined.
TEST(LongDictationPlanInBackground, AnEditOfASelectionIsNeverPlanned) {
  const auto recognizer = std::make_shared<HeldLanguageRecognizer>();
  PlanRig rig(recognizer);
  rig.behavior.selectedText = QStringLiteral("the old words");
  QObject context;
  std::optional<std::optional<LongDictationPolish::Plan>> planned;
  LongDictationPolish::planInBackground(QStringLiteral("make it shorter"), rig.behavior, rig.processing, *rig.models,
                                        rig.defaults, &context,
                                        [&planned](std::optional<LongDictationPolish::Plan> plan) { planned = plan; });
  // Checked with no wait in between, so the callback must have run before planInBackground
  // returned.
  ASSERT_TRUE(planned);
  EXPECT_FALSE(planned->has_value());
  EXPECT_TRUE(recognizer->askedOn().empty());
  // Nobody should be waiting, but a recognizer call that did come in would not be left held.
  recognizer->release();
}

}  // namespace
}  // namespace pellumar::app::testing
