#include "pellumar/core/text/formatting/FormattingPass.h"

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/PlainTranscriptPunctuation.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"
#include "pellumar/core/text/formatting/CodeDictationRules.h"
#include "pellumar/core/text/formatting/CodeTokenGuard.h"
#include "pellumar/core/text/formatting/ParagraphRules.h"
#include "pellumar/core/text/formatting/VerbatimEscape.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/hinglish/HinglishRules.h"
#include "pellumar/core/text/lists/CountedLists.h"
#include "pellumar/core/text/lists/SpokenLists.h"
#include "pellumar/core/text/tone/ToneEngine.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

namespace pellumar {

namespace {

constexpr double toneRewriteSeconds = 6.0;

constexpr auto englishFormatters = makeEnumTable<FormattingPass::EnglishFormatter>({
    {FormattingPass::EnglishFormatter::vornPolish, "vornPolish"},
    {FormattingPass::EnglishFormatter::cleanupRules, "cleanupRules"},
});

// The text the guards compare against, and what the steps made of it so far.
struct Shaping {
  QString current;
  bool rejected = false;
};

}  // namespace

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
  } else {
    // The rule route: neither a tagger nor a text model formats here.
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
  return {shaping.current, false, false, shaping.rejected};
}

}  // namespace pellumar
