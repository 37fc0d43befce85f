#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "pellumar/core/insertion/DictationDestination.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/formatting/ProtectedTermSet.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/smart/SmartFormattingFallback.h"
#include "pellumar/core/text/tone/ToneContext.h"
#include "pellumar/core/text/tone/TranscriptTone.h"

namespace pellumar {

class AsyncDeadline;
class FormattingTagger;
class LanguageRecognizer;
class PolishCache;

// The one place that decides which text passes run on a quick-refined dictation, in which order,
// for its language, destination and formatting mode: verbatim escape, code rules, lists, written
// forms, rule-based enhancement and punctuation, the English clean-up, paragraphs and tone. Every
// rewrite is checked against its input before it is kept.
//
// The text models are reached only through the request's model, tagger and the tone rewriter,
// each bounded by the pass's racer: without one no model is asked and the rules write. In smart
// mode the first model route that applies formats the prepared text: the per-word tagger; polish
// in pieces of a few sentences for a long English text; polish of the whole text. A model that
// proposes list structure is never a polish model: it serves the list stage only. Every model
// answer is kept only when the guard finds the dictation's content in it.
//
// A long dictation polishes its finished pieces ahead (prepolish) into the dictation's polish
// cache while the user still speaks; the final pass then takes them from there instead of asking
// the model again, and waits for a piece still being polished only as long as its own time allows.
class FormattingPass {
 public:
  enum class EnglishFormatter {
    vornPolish,    // English text may be polished by the request's text model
    cleanupRules,  // English text gets the English clean-up rules instead
  };

  struct Request {
    QString transcript;
    TranscriptFormattingMode mode = TranscriptFormattingMode::smart;
    QString languageCode;  // "auto" allowed; exactly "hi" selects the Hinglish rules
    DictationDestination destination = DictationDestination::prose;
    std::shared_ptr<const LocalLanguageModel> model;  // the chosen text model
    std::optional<QString> context;                   // the text before the caret
    bool allowsParagraphs = true;
    TranscriptTone tone = TranscriptTone::neutral;
    ToneContext toneContext = ToneContext::other;
    bool splitsLongText = true;
    EnglishFormatter englishFormatter = EnglishFormatter::cleanupRules;
    bool makesCountedLists = true;
    bool writesPlainWords = false;  // the engine writes words without punctuation or capitals
    std::shared_ptr<const FormattingTagger> tagger;
    ProtectedTermSet protectedTerms;
  };

  struct Outcome {
    Outcome() = default;
    Outcome(QString text, bool modelUsed, bool isVerbatim, bool rewriteRejected,
            std::optional<SmartFormattingFallback> modelFallback = std::nullopt)
        : text(std::move(text)),
          modelUsed(modelUsed),
          isVerbatim(isVerbatim),
          rewriteRejected(rewriteRejected),
          modelFallback(modelFallback) {}

    QString text;
    bool modelUsed = false;        // model output is part of `text`
    bool isVerbatim = false;       // the speaker asked for verbatim text
    bool rewriteRejected = false;  // a guard refused a rewrite and the text before it was kept
    // Set when the text model was given the whole text and its answer is not in `text`: why not
    // (not asked because unavailable, failed or late, or refused by a guard). Absent when no model
    // route ran or the model's answer was kept.
    std::optional<SmartFormattingFallback> modelFallback;

    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  // `toneRewriter` serves the professional tone; `deadline` bounds it and the request's text model,
  // and neither is asked without it; `recognizer` resolves the language "auto" for the counted
  // lists. Each may be absent.
  explicit FormattingPass(std::shared_ptr<const LocalLanguageModel> toneRewriter = {},
                          std::shared_ptr<AsyncDeadline> deadline = {}, const LanguageRecognizer* recognizer = nullptr);

  // Blocks while a model answers; never fails. `cache` holds the pieces polished ahead, if any.
  Outcome run(const Request& request, std::stop_token stop = {}, PolishCache* cache = nullptr) const;

  // Polishes the complete pieces of a long English dictation's text into `cache`, in order,
  // skipping the pieces it already knows; the tail is left for the final pass. Does nothing unless
  // the request would be polished in pieces by a polish model. Blocks; stops between pieces when
  // `stop` is stopped.
  void prepolish(const Request& request, PolishCache& cache, std::stop_token stop = {}) const;

  // In smart mode the context-aware rule enhancement of `text` (unless its guard refused);
  // otherwise `text` unchanged.
  static QString rulesOnly(const QString& text, const Request& request);

 private:
  std::shared_ptr<const LocalLanguageModel> toneRewriter_;
  std::shared_ptr<AsyncDeadline> deadline_;
  const LanguageRecognizer* recognizer_;
};

namespace FormattingPassEnglishFormatters {
QString toString(FormattingPass::EnglishFormatter formatter);
std::optional<FormattingPass::EnglishFormatter> fromString(const QString& rawValue);
}  // namespace FormattingPassEnglishFormatters

}  // namespace pellumar
