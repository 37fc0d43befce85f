#include "pellumar/core/text/formatting/FormattingPass.h"

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/PlainTranscriptPunctuation.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"
#include "pellumar/core/text/formatting/CodeDictationRules.h"
#include "pellumar/core/text/formatting/CodeTokenGuard.h"
#include "pellumar/core/text/formatting/FormattingTimeBudget.h"
#include "pellumar/core/text/formatting/ParagraphRules.h"
#include "pellumar/core/text/formatting/VerbatimEscape.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/hinglish/HinglishRules.h"
#include "pellumar/core/text/lists/CountedLists.h"
#include "pellumar/core/text/lists/SpokenLists.h"
#include "pellumar/core/text/smart/SmartFormattingEngine.h"
#include "pellumar/core/text/tone/ToneEngine.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {

namespace {

constexpr double toneRewriteSeconds = 6.0;

constexpr auto englishFormatters = makeEnumTable<FormattingPass::EnglishFormatter>({
    {FormattingPass::EnglishFormatter::vornPolish, "vornPolish"},
    {FormattingPass::EnglishFormatter::cleanupRules, "cleanupRules"},
});

}  // namespace

namespace formattingpass {

// What the steps made of the prepared text so far.
struct Shaping {
  Shaping() = default;
  Shaping(QString text, bool refused, bool fromModel = false, std::optional<SmartFormattingFallback> whyNotModel = {})
      : current(std::move(text)), rejected(refused), modelUsed(fromModel), modelFallback(whyNotModel) {}

  QString current;
  bool rejected = false;
  bool modelUsed = false;
  std::optional<SmartFormattingFallback> modelFallback;
};

// The request's model when it may polish the text: English set to the clean-up rules keeps its
// text from the model.
std::shared_ptr<const LocalLanguageModel> polishModel(const FormattingPass::Request& request, bool english) {
  if (english && request.englishFormatter == FormattingPass::EnglishFormatter::cleanupRules) return nullptr;
  return request.model;
}

// The whole prepared text through the polish model. The engine hands back its own rule text when
// it cannot use the model's answer; that text, like the model's, is written, punctuated and
// checked against the prepared text here, and a refusal falls back to the rules alone.
template <typename Keeps>
Shaping formattedWhole(const QString& prepared, const FormattingPass::Request& request,
                       std::shared_ptr<const LocalLanguageModel> model, std::shared_ptr<AsyncDeadline> deadline,
                       bool english, const Keeps& keeps, std::stop_token stop) {
  const SmartFormattingEngine engine(std::move(model), FormattingTimeBudget::seconds(request.transcript), true,
                                     std::move(deadline));
  const SmartFormattingResult formatted =
      engine.format(prepared, request.languageCode, request.context, std::move(stop));
  const QString punctuated =
      PunctuationRules::apply(english ? WrittenForms::apply(formatted.text) : formatted.text, request.languageCode);
  if (keeps(punctuated)) return {punctuated, false, formatted.modelUsed, formatted.fallback};
  return {FormattingPass::rulesOnly(prepared, request), true, false,
          formatted.fallback.value_or(SmartFormattingFallback::unsafeOutput())};
}

}  // namespace formattingpass

namespace FormattingPassEnglishFormatters {
QString toString(FormattingPass::EnglishFormatter formatter) { return englishFormatters.toString(formatter); }
std::optional<FormattingPass::EnglishFormatter> fromString(const QString& rawValue) { return englishFormatters.fromString(rawValue); }
}  // namespace FormattingPassEnglishFormatters

FormattingPass::FormattingPass(std::shared_ptr<const LocalLanguageModel> toneRewriter, std::shared_ptr<AsyncDeadline> deadline,
                               const LanguageRecognizer* recognizer)
    : toneRewriter_(std::move(toneRewriter)), deadline_(std::move(deadline)), recognizer_(recognizer) {}

QString FormattingPass::rulesOnly(const QString& text, const Request& request) {
  if (request.mode != TranscriptFormattingMode::smart) return text;
  const VornIntelligenceResult enhanced =
      VornIntelligenceEngine::enhance(text, VornIntelligenceMode::contextAware, request.languageCode, request.context);
  return enhanced.wasRejected ? text : enhanced.text;
}

FormattingPass::Outcome FormattingPass::run(const Request& request, std::stop_token stop) const {
  // The smart route asks for the written forms of the prepared text three times over (here, in the
  // enhancement, and of the enhanced text, most often the same text).
  const WrittenForms::KeptResults keptWrittenForms;
  // Its guards then compare texts that differ in a few sentences.
  const TranscriptSemanticGuard::KeptResults keptSpokenForms;
  const QString& transcript = request.transcript;
  const QString& language = request.languageCode;
  const bool english = language.startsWith(QLatin1String("en"));
  const bool hindi = language == QLatin1String("hi");
  const bool smart = request.mode == TranscriptFormattingMode::smart;

  if (const auto verbatim = VerbatimEscape::stripped(transcript)) return {*verbatim, false, true, false};
  if (transcript.trimmed().isEmpty() || request.mode == TranscriptFormattingMode::off) return {transcript, false, false, false};
  if (DictationDestinations::isExact(request.destination)) {
    return {CodeDictationRules::apply(transcript, request.destination), false, false, false};
  }

  const auto forAgentPrompt = [&](const QString& text) {
    return CodeDictationRules::apply(CodeTokenGuard::restoringCodeSpellings(transcript, text), DictationDestination::agentPrompt);
  };

  if (request.makesCountedLists && english) {
    std::optional<QString> list = SpokenLists::apply(transcript);
    if (!list) list = CountedLists::apply(transcript, language, recognizer_);
    if (list) {
      const QString written = SpokenLists::writtenList(*list);
      return {request.destination == DictationDestination::agentPrompt ? forAgentPrompt(written) : written, false, false, false};
    }
    // The speaker has begun counting but no whole list came of it: leave the words as said.
    if (const auto introduction = SpokenLists::introduction(transcript);
        introduction && CountedLists::beginsEnglishCounting(introduction->body)) {
      return {transcript, false, false, false};
    }
  }

  QString prepared = transcript;
  if (request.writesPlainWords && !hindi) prepared = PlainTranscriptPunctuation::apply(prepared, language);
  if (english) {
    prepared = WrittenForms::apply(prepared);
  } else if (hindi) {
    prepared = HinglishRules::writtenForms(prepared);
  }
  const auto keeps = [&](const QString& candidate) {
    return TranscriptSemanticGuard::preservesDictationFormatting(prepared, candidate, language);
  };

  using formattingpass::Shaping;
  // The model routes, in the order they are tried: the tagger, polish in pieces of a long English
  // text, then the whole text. Only the last is carried out here; the others pass.
  const auto wholeTextModel = smart && !hindi && deadline_ ? formattingpass::polishModel(request, english) : nullptr;
  Shaping shaping;
  if (hindi) {
    const QString enhanced = rulesOnly(prepared, request);
    const QString punctuated = smart ? HinglishRules::punctuate(enhanced) : enhanced;
    shaping = keeps(punctuated) ? Shaping{punctuated, false} : Shaping{enhanced, true};
  } else if (!smart) {
    const QString enhanced = rulesOnly(prepared, request);
    // The written forms already ran over the prepared text, and they are not idempotent (a second
    // run reads «march 5» as a date): only text the enhancement changed is written again.
    const QString written = english && enhanced != prepared ? WrittenForms::apply(enhanced) : enhanced;
    shaping = keeps(written) ? Shaping{written, false} : Shaping{enhanced, true};
  } else if (wholeTextModel) {
    shaping = formattingpass::formattedWhole(prepared, request, wholeTextModel, deadline_, english, keeps, stop);
  } else {
    // The rule route.
    const QString enhanced = rulesOnly(prepared, request);
    const QString punctuated = PunctuationRules::apply(english ? WrittenForms::apply(enhanced) : enhanced, language);
    shaping = keeps(punctuated) ? Shaping{punctuated, false} : Shaping{enhanced, true};
    if (english && request.englishFormatter == EnglishFormatter::cleanupRules) {
      const QString cleaned = EnglishCleanupRules::apply(shaping.current);
      if (EnglishCleanupRules::preservesContent(shaping.current, cleaned)) {
        shaping.current = cleaned;
      } else {
        shaping.rejected = true;
      }
    }
  }

  bool listMade = false;
  if (request.makesCountedLists) {
    std::optional<QString> list;
    if (english) {
      list = CountedLists::apply(prepared, language, recognizer_);
      if (!list) list = SpokenLists::apply(prepared);
    }
    if (!list) list = CountedLists::apply(shaping.current, language, recognizer_);
    if (list) {
      shaping.current = *list;
      listMade = true;
    }
  }

  if (request.destination == DictationDestination::agentPrompt) {
    shaping.current = forAgentPrompt(shaping.current);
  } else if (request.destination == DictationDestination::prose && !listMade) {
    if (request.allowsParagraphs) shaping.current = ParagraphRules::apply(shaping.current, language);
    if (request.tone != TranscriptTone::neutral) {
      shaping.current = ToneEngine(toneRewriter_, toneRewriteSeconds, deadline_)
                            .apply(shaping.current, request.tone, request.toneContext, std::move(stop));
    }
  }
  return {shaping.current, shaping.modelUsed, false, shaping.rejected, shaping.modelFallback};
}

}  // namespace pellumar
