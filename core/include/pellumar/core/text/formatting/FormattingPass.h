#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/insertion/DictationDestination.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"
#include "pellumar/core/text/formatting/ProtectedTermSet.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/tone/ToneContext.h"
#include "pellumar/core/text/tone/TranscriptTone.h"

namespace pellumar {

class AsyncDeadline;
class FormattingTagger;
class LanguageRecognizer;

// The one place that decides which text passes run on a quick-refined dictation, in which order,
// for its language, destination and formatting mode: verbatim escape, code rules, lists, written
// forms, rule-based enhancement and punctuation, the English clean-up, paragraphs and tone. Every
// rewrite is checked against its input before it is kept.
//
// The text models are reached only through the request's model, tagger and the tone rewriter.
// This pass formats by rules: a request's model and tagger are carried but not asked, so smart
// mode takes the rule route (the system's own model is unavailable here in every role).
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
    QString text;
    bool modelUsed = false;        // model output is part of `text`
    bool isVerbatim = false;       // the speaker asked for verbatim text
    bool rewriteRejected = false;  // a guard refused a rewrite and the text before it was kept

    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  // `toneRewriter` serves the professional tone, bounded by `deadline`; `recognizer` resolves the
  // language "auto" for the counted lists. Each may be absent.
  explicit FormattingPass(std::shared_ptr<const LocalLanguageModel> toneRewriter = {},
                          std::shared_ptr<AsyncDeadline> deadline = {}, const LanguageRecognizer* recognizer = nullptr);

  // Blocks only while a tone rewrite runs; never fails.
  Outcome run(const Request& request, std::stop_token stop = {}) const;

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
