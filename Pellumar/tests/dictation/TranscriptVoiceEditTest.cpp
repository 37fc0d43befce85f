// The spoken edit of a selection and the translation into English as a dictation's text meets
// them between the engine and the insertion, over the application's text models on a scripted
// runner.
#include <gtest/gtest.h>

#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/edit/VoiceEditor.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/testing/fakes/ScriptedTextModelRunner.h"

namespace pellumar::app::testing {
namespace transcriptvoiceedit {

using Stage = DictationPerformanceTrace::Stage;

// The rule edit splits this at the comma and at "and" and capitalises each item, giving three
// lines: - Milk, - Eggs and - Bread.
const QString groceries = QStringLiteral("milk, eggs and bread");
// The tests compare these notices word for word with completionNotice(), so a change of wording in
// the processing has to be made here too.
const QString refusedNotice = QStringLiteral("Couldn't make that edit. Your selection is unchanged.");
const QString noModelNotice = QStringLiteral("Voice edits need a text model on this computer. Your selection is unchanged.");
const QString shortNotice = QStringLiteral("It's already short. Your selection is unchanged.");
const QString untranslatedNotice = QStringLiteral("Couldn't translate this dictation. It was inserted as spoken.");

// Passes `text` as both text arguments of the result. The model ID matters for translation: text
// under the default ID goes to the text model, text under whisper-small-q8 counts as translated
// already.
ProcessedTranscription spoken(const QString& text, const QString& modelID = QStringLiteral("parakeet-tdt-v3")) {
  return ProcessedTranscription{
      TranscriptionResult(text, text, 0, false, modelID, 0.4, {}, 0, {}, {}, false, false, SubtitleTimingSource::word), {}, 1};
}

// With `forced` the words are taken as an edit even if nothing usable was said; without it they
// must be recognised as an instruction, or they are dictated over the selection.
ActiveDictationBehavior editing(const QString& selection, bool forced) {
  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguageProfile::english();
  behavior.formattingMode = TranscriptFormattingMode::clean;
  behavior.destination = DictationDestination::prose;
  behavior.selectedText = selection;
  behavior.forcesVoiceEdit = forced;
  // formatted() reads this trace after the run, so each behaviour gets its own and the caller has
  // to keep the one it passed in.
  behavior.performanceTrace = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  return behavior;
}

// Looks for the start of formatting among the recorded stages. The trace is dereferenced
// unchecked, so the behaviour must carry one, as those from editing() do and those from
// translating() do not.
bool formatted(const ActiveDictationBehavior& behavior) {
  const auto observations = behavior.performanceTrace->snapshot();
  return std::any_of(observations.begin(), observations.end(),
                     [](const auto& o) { return o.stage == Stage::formattingStarted; });
}

// Members are initialised in the order they are declared: the models need the runner, and the
// processing needs the settings and the models, so none of them can move above what it uses.
struct ProcessingRig {
  InMemorySettingsStore defaults;
  std::shared_ptr<pellumar::testing::ScriptedTextModelRunner> runner =
      std::make_shared<pellumar::testing::ScriptedTextModelRunner>();
  std::shared_ptr<const DictationTextModels> models = std::make_shared<const DictationTextModels>(
      runner, std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.voiceEditProcessingTest"),
                                              std::make_shared<platform::BootTimeClock>()), DictationTextModels::FolderRunners{}, nullptr);
  TranscriptProcessing processing{defaults, nullptr, models};

  // Prompts are told apart by their opening words, so another kind of request to the same runner
  // is not counted as an edit or a translation.
  QStringList promptsStartingWith(const QString& opening) const {
    QStringList found;
    for (const QString& prompt : runner->prompts()) {
      if (prompt.startsWith(opening)) found.append(prompt);
    }
    return found;
  }
};

// Each row gives the words said over a selection, and the text and notice that must come out. When
// an edit is refused the selection itself is the result, so inserting it changes nothing.
TEST(TranscriptVoiceEditTest, OutcomesOfASpokenEditReachTheInsertionAndItsNotice) {
  struct Case {
    const char* what;
    const char* said;
    QString selection;
    bool forced;
    QString answer;
    QString inserted;
    std::optional<QString> notice;
  };
  // This is 46 characters long. The 23-character answer below is accepted as shorter; the
  // 41-character one only drops "again" and adds a full stop, so the selection stays and
  // shortNotice is given.
  const QString meeting = QStringLiteral("We should meet again next week to talk it over");
  const Case cases[] = {
      {"bullets by rule, forced", "turn this into bullets", groceries, true, QString(),
       QStringLiteral("- Milk\n- Eggs\n- Bread"), std::nullopt},
      {"bullets by rule, said in a prose field", "Please turn this into bullets.", groceries, false, QString(),
       QStringLiteral("- Milk\n- Eggs\n- Bread"), std::nullopt},
      {"a model edit that keeps the facts", "make this shorter", meeting, true, QStringLiteral("Meet next week to talk."),
       QStringLiteral("Meet next week to talk."), std::nullopt},
      {"a model edit that is barely shorter", "make this shorter", meeting, true,
       QStringLiteral("We should meet next week to talk it over."), meeting, shortNotice},
      {"a random answer", "make this shorter", meeting, true, QStringLiteral("zq vlorp tendrils 4 ever"), meeting,
       refusedNotice},
      {"nothing usable said, forced", "please", meeting, true, QString(), meeting, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessingRig rig;
    rig.runner->script({c.answer});
    const auto behavior = editing(c.selection, c.forced);
    const auto out = rig.processing.enhanceForMode(spoken(QString::fromUtf8(c.said)), behavior);
    EXPECT_EQ(out.result.finalTranscript, c.inserted);
    EXPECT_EQ(rig.processing.completionNotice(), c.notice);
    EXPECT_FALSE(formatted(behavior)) << "an edit of a selection is never formatted as dictation";
  }
}

// Makes the same two edits with no text models and with a runner whose model is not ready. Both
// must behave alike: the rule edit works, the model edit keeps the selection and gives the reason.
TEST(TranscriptVoiceEditTest, WithoutATextModelOnlyTheRuleEditsAreMade) {
  InMemorySettingsStore defaults;
  for (const bool hasModels : {false, true}) {
    SCOPED_TRACE(hasModels ? "a runner without an installed model" : "no text models at all");
    auto runner = std::make_shared<pellumar::testing::ScriptedTextModelRunner>();
    runner->setAvailability(LocalIntelligenceAvailability::modelNotReady);
    auto models = hasModels ? std::make_shared<const DictationTextModels>(
                                  runner, std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.noModelTest"),
                                                                          std::make_shared<platform::BootTimeClock>()), DictationTextModels::FolderRunners{}, nullptr)
                            : nullptr;
    TranscriptProcessing processing(defaults, nullptr, models);
    const auto bullets = processing.enhanceForMode(spoken(QStringLiteral("bullet points")), editing(groceries, true));
    EXPECT_EQ(bullets.result.finalTranscript, QStringLiteral("- Milk\n- Eggs\n- Bread"));
    EXPECT_FALSE(processing.completionNotice());

    const QString selection = QStringLiteral("The quarterly numbers, which we reviewed, look good.");
    const auto shorter = processing.enhanceForMode(spoken(QStringLiteral("make this shorter")), editing(selection, true));
    EXPECT_EQ(shorter.result.finalTranscript, selection);
    EXPECT_EQ(processing.completionNotice(), noModelNotice);
    // Availability has to be respected before generating, not learned from a failed attempt. In
    // the first pass nothing is connected to the runner, so the count is telling in the second.
    EXPECT_EQ(runner->generateCount(), 0);
  }
}

// A selection longer than the text model takes whole is never handed to it (nor cut to fit): it
// stays as it was and the user is told why; the rule edits still take it.
TEST(TranscriptVoiceEditTest, ASelectionTooLongForTheModelStaysAsItWasAndSaysSo) {
  // Each pass of the loop adds 19 characters, so it ends 1 to 19 characters past the limit;
  // trimming then drops the one trailing space.
  QString selection;
  while (selection.size() <= VoiceEditor::mostModelSelectionLength) selection += QStringLiteral("we ship on friday. ");
  selection = selection.trimmed();
  ProcessingRig rig;
  // A believable shorter answer, so if the model were asked after all, its text could be inserted
  // and the comparison below would fail.
  rig.runner->script({QStringLiteral("We ship on Friday.")});
  const auto shorter = rig.processing.enhanceForMode(spoken(QStringLiteral("make this shorter")), editing(selection, true));
  EXPECT_EQ(shorter.result.finalTranscript, selection);
  EXPECT_EQ(rig.processing.completionNotice(),
            QStringLiteral("The selection is too long to edit by voice. Select less text and try again."));
  EXPECT_TRUE(rig.promptsStartingWith(QStringLiteral("Edit the text below")).isEmpty()) << "the model was not asked";
  // Cleared by hand so that the last check speaks of the second edit alone.
  rig.processing.clearCompletionNotice();
  const auto upper = rig.processing.enhanceForMode(spoken(QStringLiteral("all caps")), editing(selection, true));
  EXPECT_EQ(upper.result.finalTranscript, selection.toUpper());
  EXPECT_FALSE(rig.processing.completionNotice());
}

// The words begin with "make", as "make this shorter" does, but ask nothing of the selection.
// Unforced, they must take the ordinary way through formatting.
TEST(TranscriptVoiceEditTest, DictationThatIsNoInstructionIsDictatedOverTheSelection) {
  ProcessingRig rig;
  auto behavior = editing(QStringLiteral("Dear Sam"), false);
  const auto out = rig.processing.enhanceForMode(spoken(QStringLiteral("make sure to call Anna tomorrow")), behavior);
  EXPECT_TRUE(out.result.finalTranscript.contains(QStringLiteral("call Anna tomorrow"), Qt::CaseInsensitive))
      << out.result.finalTranscript.toStdString();
  EXPECT_TRUE(formatted(behavior));
  EXPECT_FALSE(rig.processing.completionNotice());
  EXPECT_TRUE(rig.promptsStartingWith(QStringLiteral("Edit the text below")).isEmpty());
}

// Formatting is off so that the result can be compared exactly with the model's answer or the
// spoken words. No selection is set, which keeps voice edits out of these runs.
ActiveDictationBehavior translating() {
  ActiveDictationBehavior behavior;
  behavior.languageProfile = LanguageProfile{QStringLiteral("es"), TranscriptionOutputMode::englishTranslation};
  behavior.formattingMode = TranscriptFormattingMode::off;
  behavior.destination = DictationDestination::prose;
  return behavior;
}

// Covers a good answer, a refusal, no text model and an engine that has already translated. A
// notice is due just in the two cases that leave the Spanish in place.
TEST(TranscriptVoiceEditTest, ADictationIsTranslatedOrInsertedAsSpokenWithANotice) {
  const QString said = QStringLiteral("Nos vemos mañana en la oficina.");
  const QString translateOpening = QStringLiteral("Translate to English.");
  {
    ProcessingRig rig;
    rig.runner->script({QStringLiteral("See you tomorrow at the office.")});
    const auto out = rig.processing.enhanceForMode(spoken(said), translating());
    EXPECT_EQ(out.result.finalTranscript, QStringLiteral("See you tomorrow at the office."));
    EXPECT_FALSE(rig.processing.completionNotice());
    EXPECT_EQ(rig.promptsStartingWith(translateOpening).size(), 1);
  }
  {
    ProcessingRig rig;
    // The model does answer, but with an apology instead of a translation; inserting it would lose
    // what was said.
    rig.runner->script({QStringLiteral("I'm sorry, but I can't help with that.")});
    const auto out = rig.processing.enhanceForMode(spoken(said), translating());
    EXPECT_EQ(out.result.finalTranscript, said) << "the record keeps the words as spoken";
    EXPECT_EQ(rig.processing.completionNotice(), untranslatedNotice);
  }
  {
    InMemorySettingsStore defaults;
    TranscriptProcessing processing(defaults);
    EXPECT_EQ(processing.enhanceForMode(spoken(said), translating()).result.finalTranscript, said);
    EXPECT_EQ(processing.completionNotice(), untranslatedNotice) << "no text model: not translated, and said so";
  }
  {
    ProcessingRig rig;
    const QString english = QStringLiteral("See you tomorrow at the office.");
    const auto out = rig.processing.enhanceForMode(spoken(english, QStringLiteral("whisper-small-q8")), translating());
    EXPECT_EQ(out.result.finalTranscript, english);
    EXPECT_TRUE(rig.promptsStartingWith(translateOpening).isEmpty()) << "the engine translated while decoding";
    EXPECT_FALSE(rig.processing.completionNotice());
  }
}

}  // namespace transcriptvoiceedit
}  // namespace pellumar::app::testing
