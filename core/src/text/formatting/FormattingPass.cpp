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
#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/core/text/formatting/polish/PolishChunks.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagApplier.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/hinglish/HinglishRules.h"
#include "pellumar/core/text/lists/CountedLists.h"
#include "pellumar/core/text/lists/DictationStructure.h"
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

// The request's model when it proposes list structure; such a model polishes nothing.
std::shared_ptr<const DictationStructureModel> structureModel(const FormattingPass::Request& request) {
  return std::dynamic_pointer_cast<const DictationStructureModel>(request.model);
}

// The request's model when it may polish the text: English set to the clean-up rules keeps its
// text from the model, and a structure model only structures lists.
std::shared_ptr<const LocalLanguageModel> polishModel(const FormattingPass::Request& request, bool english) {
  if (structureModel(request)) return nullptr;
  if (english && request.englishFormatter == FormattingPass::EnglishFormatter::cleanupRules) return nullptr;
  return request.model;
}

// The time one piece may take: as for a dictation of its own.
double pieceSeconds(const QString& piece) {
  return std::min(1.5 + 0.025 * static_cast<double>(FormattingTaggerInput::words(piece).size()), 6.0);
}

bool isEnglish(const FormattingPass::Request& request) { return request.languageCode.startsWith(QLatin1String("en")); }

// A piece written by the rules alone: the enhancement, written and punctuated when the guard keeps
// it, else the enhancement as it is (refused).
PolishCache::Entry pieceByRules(const QString& piece, const FormattingPass::Request& request) {
  const QString enhanced = FormattingPass::rulesOnly(piece, request);
  const QString punctuated = PunctuationRules::apply(WrittenForms::apply(enhanced), request.languageCode);
  if (TranscriptSemanticGuard::preservesDictationFormatting(piece, punctuated, QStringLiteral("en"))) {
    return {punctuated, false, false};
  }
  return {enhanced, false, true};
}

// One piece through the polish model under `seconds`. Holds only what it was given: it may run on
// after the pass that started it has returned.
PolishCache::Compute piecePolish(QString piece, FormattingPass::Request request, std::shared_ptr<const LocalLanguageModel> model,
                                 std::shared_ptr<AsyncDeadline> deadline, double seconds) {
  return [piece = std::move(piece), request = std::move(request), model = std::move(model),
          deadline = std::move(deadline), seconds]() -> PolishCache::Entry {
    const QString fallback = FormattingPass::rulesOnly(piece, request);
    const SmartFormattingResult formatted =
        SmartFormattingEngine(model, seconds, true, deadline).format(piece, request.languageCode, request.context);
    const QString punctuated = PunctuationRules::apply(WrittenForms::apply(formatted.text), request.languageCode);
    if (TranscriptSemanticGuard::preservesDictationFormatting(piece, punctuated, QStringLiteral("en"))) {
      return {punctuated, formatted.modelUsed, false};
    }
    return {fallback, false, true};
  };
}

// The pieces' texts and what the model made of them.
struct PolishedPieces {
  QString text;
  bool modelUsed = false;
  bool allRejected = false;
};

// How long a lookup of a finished piece may take to come back from the cache's thread.
constexpr double cacheAnswerSeconds = 0.05;
// With no more time than this left, no model is started.
constexpr double leastModelSeconds = 0.05;

PolishedPieces polishedPieces(const QString& prepared, const FormattingPass::Request& request,
                              const std::shared_ptr<const LocalLanguageModel>& model,
                              const std::shared_ptr<AsyncDeadline>& deadline, PolishCache* cache) {
  const ContinuousClock& clock = *deadline->clock();
  const auto now = [&clock] { return static_cast<double>(clock.nowNanoseconds()) / 1e9; };
  double due = now() + FormattingTimeBudget::seconds(request.transcript);
  const std::vector<PolishChunks::Piece> pieces = PolishChunks::allPieces(PolishChunks::split(prepared));
  QStringList texts;
  PolishedPieces result;
  int rejected = 0;
  for (const PolishChunks::Piece& piece : pieces) {
    const double remaining = due - now();
    std::optional<PolishCache::Entry> entry;
    if (cache && cache->isKnown(piece.text).result()) {
      // Polished ahead, or still being polished: waited for only within this pass's own time.
      auto known = cache->value(piece.text, true, piecePolish(piece.text, request, model, deadline, 0.01));
      entry = PolishCache::awaitedWithin(std::move(known), std::max(remaining, cacheAnswerSeconds), clock);
    } else if (remaining > leastModelSeconds) {
      const double budget = std::min(remaining, pieceSeconds(piece.text));
      const double started = now();
      auto compute = piecePolish(piece.text, request, model, deadline, budget);
      entry = cache ? PolishCache::awaited(cache->value(piece.text, false, std::move(compute))) : compute();
      // A model that gave nothing in nearly all its time will not do better for the next pieces.
      if (entry && !entry->modelUsed && !entry->rejected && now() - started >= 0.95 * budget) due = now();
    }
    if (!entry) entry = pieceByRules(piece.text, request);
    texts.append(entry->text);
    result.modelUsed = result.modelUsed || entry->modelUsed;
    if (entry->rejected) ++rejected;
  }
  result.text = PolishChunks::join(texts, pieces);
  result.allRejected = !pieces.empty() && rejected == static_cast<int>(pieces.size());
  return result;
}

// The tagger route's text, and whether the tagger placed paragraph breaks.
struct TaggedText {
  QString text;
  bool placesParagraphs = false;
};

std::optional<TaggedText> tagged(const QString& prepared, const FormattingPass::Request& request,
                                 const std::shared_ptr<const FormattingTagger>& tagger, AsyncDeadline& deadline,
                                 std::stop_token stop) {
  const QStringList words = FormattingTaggerInput::words(prepared);
  if (words.isEmpty()) return std::nullopt;
  const auto answer = deadline.run(
      FormattingTaggerBudget::seconds,
      [tagger, words, language = request.languageCode](std::stop_token taggerStop) {
        return tagger->tag(words, language, taggerStop);
      },
      std::move(stop));
  if (!answer || static_cast<qsizetype>(answer.value().size()) != words.size()) return std::nullopt;
  std::vector<WordTags> tags = answer.value();
  for (WordTags& tag : tags) {
    // Every word of an agent prompt may matter to the agent.
    if (request.destination == DictationDestination::agentPrompt) tag.deletion = WordTags::Deletion::keep;
    if (!request.allowsParagraphs) tag.paragraphBefore = false;
  }
  const std::vector<WordTags> validated =
      FormattingTagApplier::validatedDeletions(words, std::move(tags), request.protectedTerms);
  QString text = FormattingTagApplier::apply(words, validated, request.protectedTerms);
  if (isEnglish(request)) text = WrittenForms::apply(text);
  QStringList kept;
  bool paragraphs = false;
  for (qsizetype w = 0; w < words.size(); ++w) {
    const WordTags& tag = validated[static_cast<std::size_t>(w)];
    if (tag.deletion != WordTags::Deletion::keep) continue;
    kept.append(words[w]);
    paragraphs = paragraphs || tag.paragraphBefore;
  }
  if (!TranscriptSemanticGuard::preservesDictationFormatting(kept.join(QLatin1Char(' ')), text, request.languageCode)) {
    return std::nullopt;
  }
  return TaggedText{text, paragraphs};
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

FormattingPass::Outcome FormattingPass::run(const Request& request, std::stop_token stop, PolishCache* cache) const {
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
  // text, then the whole text. A route that yields nothing passes to the next.
  const bool modelRoutes = smart && !hindi && deadline_;
  const auto polishModel = modelRoutes ? formattingpass::polishModel(request, english) : nullptr;
  const auto structureModel = modelRoutes ? formattingpass::structureModel(request) : nullptr;
  const bool cleanupRulesApply =
      english && (request.englishFormatter == EnglishFormatter::cleanupRules || structureModel != nullptr);
  std::optional<formattingpass::TaggedText> taggedText;
  if (modelRoutes && request.tagger) {
    taggedText = formattingpass::tagged(prepared, request, request.tagger, *deadline_, stop);
  }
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
  } else if (taggedText) {
    shaping = Shaping{taggedText->text, false, true};
    if (cleanupRulesApply) {
      // A clean-up the content check refuses leaves the tagged text; that is no refused rewrite.
      const QString cleaned = EnglishCleanupRules::apply(shaping.current);
      if (EnglishCleanupRules::preservesContent(shaping.current, cleaned)) shaping.current = cleaned;
    }
  } else if (polishModel && english && request.splitsLongText && PolishChunks::shouldSplit(prepared)) {
    const auto pieces = formattingpass::polishedPieces(prepared, request, polishModel, deadline_, cache);
    shaping = Shaping{pieces.text, pieces.allRejected, pieces.modelUsed};
  } else if (polishModel) {
    shaping = formattingpass::formattedWhole(prepared, request, polishModel, deadline_, english, keeps, stop);
  } else {
    // The rule route.
    const QString enhanced = rulesOnly(prepared, request);
    const QString punctuated = PunctuationRules::apply(english ? WrittenForms::apply(enhanced) : enhanced, language);
    shaping = keeps(punctuated) ? Shaping{punctuated, false} : Shaping{enhanced, true};
    if (cleanupRulesApply) {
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
  // A list said without commas or counting, whose items the structure model marks out.
  if (!listMade && english && request.destination == DictationDestination::prose && structureModel) {
    const DictationStructure::Outcome structured = DictationStructure::format(prepared, structureModel, *deadline_, stop);
    if (structured.modelUsed) {
      shaping.current = structured.text;
      shaping.modelUsed = true;
      listMade = true;
    }
    shaping.rejected = shaping.rejected || structured.rejected;
  }

  if (request.destination == DictationDestination::agentPrompt) {
    shaping.current = forAgentPrompt(shaping.current);
  } else if (request.destination == DictationDestination::prose && !listMade) {
    const bool taggerPlacedParagraphs = taggedText && taggedText->placesParagraphs;
    if (request.allowsParagraphs && !taggerPlacedParagraphs) shaping.current = ParagraphRules::apply(shaping.current, language);
    if (request.tone != TranscriptTone::neutral) {
      shaping.current = ToneEngine(toneRewriter_, toneRewriteSeconds, deadline_)
                            .apply(shaping.current, request.tone, request.toneContext, std::move(stop));
    }
  }
  return {shaping.current, shaping.modelUsed, false, shaping.rejected, shaping.modelFallback};
}

void FormattingPass::prepolish(const Request& request, PolishCache& cache, std::stop_token stop) const {
  const QString& transcript = request.transcript;
  if (VerbatimEscape::stripped(transcript)) return;
  if (request.mode != TranscriptFormattingMode::smart || DictationDestinations::isExact(request.destination)) return;
  if (!request.model || formattingpass::structureModel(request) || !deadline_) return;
  if (request.englishFormatter != EnglishFormatter::vornPolish || !formattingpass::isEnglish(request)) return;
  if (!request.splitsLongText) return;
  // The final pass forms the same pieces from the same written text, and finds them here.
  const QString written = WrittenForms::apply(transcript);
  if (!PolishChunks::shouldSplit(written)) return;
  for (const PolishChunks::Piece& piece : PolishChunks::split(written).complete) {
    if (stop.stop_requested()) return;
    if (cache.isKnown(piece.text).result()) continue;
    PolishCache::awaited(cache.value(
        piece.text, false,
        formattingpass::piecePolish(piece.text, request, request.model, deadline_, formattingpass::pieceSeconds(piece.text))));
  }
}

}  // namespace pellumar
