#include "flow/dictation/transcript/TranscriptCorrections.h"

#include <QCoreApplication>
#include <QPointer>

#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/text/OrdinaryEnglishWords.h"
#include "pellumar/platform/language/SystemSpellChecker.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

PELLUMAR_LOG_CATEGORY(transcriptCorrectionsLog, "Corrections")

namespace pellumar::app {

namespace {

// The words handed to the speech engine: the store's first 40 (the active language's first, then
// the most used, then the oldest); the prompt keeps as many of them as fit.
constexpr qint64 preferredVocabularyLimit = 40;

// The word check's model hears English only, and the timed words it is given come from Parakeet:
// a Parakeet engine's words, for a dictation in English or in the automatic language with a
// Parakeet model that writes English only.
bool heardWordsServeTheWordCheck(const QString& modelID, const LanguageProfile& profile) {
  if (!EngineIdentifiers::isParakeet(modelID)) return false;
  if (profile.inputLanguageCode == QStringLiteral("en")) return true;
  if (profile.inputLanguageCode != LanguageProfile::automaticCode) return false;
  const auto engine = VerifiedEngineCatalog::engine(modelID);
  if (!engine) return false;
  const auto& languages = engine->descriptor.supportedLanguages;
  return languages.size() == 1 && languages.front().code == QStringLiteral("en");
}

}  // namespace

const DictionaryRepair::WordTest& TranscriptCorrections::ordinaryWordTest() {
  static const DictionaryRepair::WordTest test =
      OrdinaryEnglishWords::check(std::make_shared<const OrdinaryEnglishWords>(platform::systemSpellChecker()));
  return test;
}

TranscriptCorrections::TranscriptCorrections(DictationHistoryAccess& history, SettingsStore& defaults,
                                             WordCheckService* wordCheck, QObject* owner)
    : history_(history), defaults_(defaults), wordCheck_(wordCheck), owner_(owner) {}

void TranscriptCorrections::correct(const QString& text, const ActiveDictationBehavior& behavior,
                                    std::optional<std::vector<TranscriptWord>> heard,
                                    std::function<void(std::optional<CorrectionApplication>)> done,
                                    std::optional<QString> recording) {
  // With history off the store is used when it is open (the launch opens it), never opened for this.
  const bool storeReachable = history_.isOpen() || storage::HistoryPreferences(defaults_).isHistoryEnabled();
  if (!LocalLearningPreferences(defaults_).appliesCorrectionRules() || text.isEmpty() || !storeReachable) {
    done(std::nullopt);
    return;
  }
  const CorrectionLanguageScope scope = CorrectionLanguageScopes::forProfile(behavior.languageProfile);
  // The word check needs the timed words, the recording and at least one Dictionary word; the
  // switches and the model are its own to check, on its thread.
  if (!wordCheck_ || !recording || !heard || heard->empty() ||
      !LocalLearningPreferences(defaults_).repairsSoundAlikes()) {
    apply(text, scope, std::move(heard), {}, std::move(done));
    return;
  }
  // This object is a value its caller may drop at once: the steps after the first carry a copy.
  auto* wordCheck = wordCheck_;
  history_.onStore(
      [](DictationHistoryAccess::OpenedStore opened) -> QList<DictionaryTerm> {
        if (!opened) return {};
        return (*opened)->vocabularyTerms().valueOr(QList<DictionaryTerm>());
      },
      [corrections = *this, wordCheck, text, scope, heard = std::move(heard), recording = *recording,
       done = std::move(done)](QList<DictionaryTerm> terms) {
        // The store answers on its own object, which may outlive the owner, and the word check is
        // only sure to outlive the owner: with the owner gone nothing is left to listen for.
        if (!corrections.owner_) return;
        if (terms.isEmpty()) return corrections.apply(text, scope, heard, {}, done);
        // Posted to the application, which outlives every owner: whether the owner (and with it
        // the history the rules are read from) still exists is asked on its own thread.
        wordCheck->findings(*heard, recording, terms, scope)
            .then(QCoreApplication::instance(),
                  [corrections, text, scope, heard, done](std::vector<WordCheckFinding> findings) {
                    if (!corrections.owner_) return;
                    corrections.apply(text, scope, heard, std::move(findings), done);
                  });
      });
}

void TranscriptCorrections::apply(const QString& text, CorrectionLanguageScope scope,
                                  std::optional<std::vector<TranscriptWord>> heard,
                                  std::vector<WordCheckFinding> findings,
                                  std::function<void(std::optional<CorrectionApplication>)> done) const {
  history_.onStore(
      [text, scope, heard = std::move(heard), findings = std::move(findings)](
          DictationHistoryAccess::OpenedStore opened) -> std::optional<CorrectionApplication> {
        if (!opened) return std::nullopt;
        auto applied = (*opened)->applyCorrections(text, scope, heard, ordinaryWordTest(), findings);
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
  if (!LocalLearningPreferences(defaults).appliesCorrectionRules()) return QStringList();
  return vault.preferredVocabulary(scope, preferredVocabularyLimit).valueOr(QStringList());
}

void TranscriptCorrections::refine(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                   TranscriptProcessing& processing, QObject* context,
                                   std::function<void(ProcessedTranscription)> done,
                                   std::optional<QString> recording) {
  // Other engines' words still serve the Dictionary repair; only the listening again is English.
  if (!heardWordsServeTheWordCheck(result.modelID, behavior.languageProfile)) recording.reset();
  QPointer<QObject> answerTo(context);
  processing.refineInBackground(
      result, behavior, context,
      [corrections = *this, answerTo, result, behavior, recording = std::move(recording),
       done = std::move(done)](InstantRefineResult refinement) mutable {
        std::optional<std::vector<TranscriptWord>> heard;
        if (!result.words.empty()) heard = result.words;
        const QString refinedText = refinement.text;
        corrections.correct(
            refinedText, behavior, std::move(heard),
            [answerTo, result, refinement = std::move(refinement),
             done = std::move(done)](std::optional<CorrectionApplication> applied) {
              // The rules may answer later, from the store's queue: a context gone by then gets
              // nothing, as it gets no refinement.
              if (answerTo) done(ProcessedTranscription::combining(result, refinement, applied));
            },
            std::move(recording));
      });
}

}  // namespace pellumar::app
