/*
 * Refines an engine result, applies the stored correction rules to the refined text and hands back
 * both combined. refine() runs TranscriptProcessing first and passes its text to correct(), which
 * does the work on the history store and answers through a callback. No correction, whether
 * through settings, a failure or an unchanged text, is an empty optional rather than an error.
 * preferredVocabulary() reads its words from a vault the caller supplies.
 */
#include "dictation/TranscriptCorrections.h"

#include "dictation/TranscriptProcessing.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/text/OrdinaryEnglishWords.h"
#include "pellumar/platform/language/SystemSpellChecker.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

PELLUMAR_LOG_CATEGORY(transcriptCorrectionsLog, "Corrections")

namespace pellumar::app {

namespace {

// The prompt keeps as many of the words as fit.
constexpr qint64 preferredVocabularyLimit = 64;

}  // namespace

const DictionaryRepair::WordTest& TranscriptCorrections::ordinaryWordTest() {
  // Built at the first call and reused, so the spell checker is fetched once.
  static const DictionaryRepair::WordTest test =
      OrdinaryEnglishWords::check(std::make_shared<const OrdinaryEnglishWords>(platform::systemSpellChecker()));
  return test;
}

TranscriptCorrections::TranscriptCorrections(DictationHistoryAccess& history, SettingsStore& defaults)
    : history_(history), defaults_(defaults) {}

void TranscriptCorrections::correct(const QString& text, const ActiveDictationBehavior& behavior,
                                    std::optional<std::vector<TranscriptWord>> heard,
                                    std::function<void(std::optional<CorrectionApplication>)> done) {
  // With history off the store is used when it is open (the launch opens it), never opened for this.
  const bool storeReachable = history_.isOpen() || storage::HistoryPreferences(defaults_).isHistoryEnabled();
  if (!LocalLearningPreferences(defaults_).appliesCorrectionRules() || text.isEmpty() || !storeReachable) {
    // This path calls done before correct() returns, so a caller must be ready for the answer at
    // once.
    done(std::nullopt);
    return;
  }
  const CorrectionLanguageScope scope = CorrectionLanguageScopes::forProfile(behavior.languageProfile);
  // The work holds its own copies of the text, the scope and the heard words, and does not use
  // this object while it runs.
  history_.onStore(
      [text, scope, heard = std::move(heard)](
          DictationHistoryAccess::OpenedStore opened) -> std::optional<CorrectionApplication> {
        if (!opened) return std::nullopt;
        auto applied = (*opened)->applyCorrections(text, scope, heard, ordinaryWordTest());
        if (!applied) {
          qCWarning(transcriptCorrectionsLog, "Pellumar: correction rules not applied: %s",
                    qUtf8Printable(storage::describe(applied.error())));
          return std::nullopt;
        }
        // A Dictionary repair changes the text without counting a rule.
        if (applied->usages.empty() && applied->text == text) return std::nullopt;
        return *applied;
      },
      std::move(done));
}

QStringList TranscriptCorrections::preferredVocabulary(SettingsStore& defaults, storage::DictationVault& vault,
                                                       CorrectionLanguageScope scope) {
  // The same switch that turns off the rules also empties the vocabulary; a failed read gives an
  // empty list too.
  if (!LocalLearningPreferences(defaults).appliesCorrectionRules()) return QStringList();
  return vault.preferredVocabulary(scope, preferredVocabularyLimit).valueOr(QStringList());
}

void TranscriptCorrections::refine(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                   const LanguageRecognizer* recognizer,
                                   std::function<void(ProcessedTranscription)> done) {
  const InstantRefineResult refinement = TranscriptProcessing::refinement(result, behavior, recognizer);
  std::optional<std::vector<TranscriptWord>> heard;
  // heard stays empty when the engine gave no words, which tells "no word data" apart from a list.
  // The words are those of the raw result, while the text being corrected is already refined.
  if (!result.words.empty()) heard = result.words;
  correct(refinement.text, behavior, std::move(heard),
          [result, refinement, done = std::move(done)](std::optional<CorrectionApplication> corrections) {
            done(ProcessedTranscription::combining(result, refinement, corrections));
          });
}

}  // namespace pellumar::app
