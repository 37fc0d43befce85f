#pragma once

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/runtime/wordcheck/WordCheckService.h"

class QObject;

namespace pellumar::app {

class TranscriptProcessing;

// The user's correction rules and Dictionary words over a refined transcript, taken from the history store on its own
// queue so that the interface never waits for it. Rules switched off, or a store that cannot
// open or read them, leave the text as refined: a dictation is never lost to its corrections.
// Main thread.
class TranscriptCorrections {
 public:
  // What tells the Dictionary repair an ordinary word from a misheard one: the system spell
  // checker, shared by every dictation and the history's fixes so that its dictionaries load once
  // and its answers stay cached.
  static const DictionaryRepair::WordTest& ordinaryWordTest();
  // With `wordCheck`, a dictation whose recording and timed words are known is listened to again
  // for the user's Dictionary words before the rules are applied. `owner` is the object the history
  // and the word check outlive: the word check's answer, which may come after an application has
  // gone, is dropped once the owner is gone, instead of reaching a history that no longer exists.
  TranscriptCorrections(DictationHistoryAccess& history, SettingsStore& defaults, WordCheckService* wordCheck,
                        QObject* owner);

  // The rules and the Dictionary words of the dictation's language applied to `text`, with the
  // engine's recognised words when it gave them; nothing when nothing changed or they are off.
  // `done` runs on the main thread.
  void correct(const QString& text, const ActiveDictationBehavior& behavior,
               std::optional<std::vector<TranscriptWord>> heard,
               std::function<void(std::optional<CorrectionApplication>)> done,
               std::optional<QString> recording = std::nullopt);

  // The user's own words handed to the speech engine with a dictation of that scope; none when
  // the rules are off. On the store's queue.
  static QStringList preferredVocabulary(SettingsStore& defaults, storage::DictationVault& vault,
                                         CorrectionLanguageScope scope);

  // The quick refinement of an engine result followed by the rules, as every finished dictation
  // (whole, long, live, retried) goes through before the formatting pass. The refinement runs on
  // `processing`'s refinement queue; `done` runs on the main thread, and never once `context`
  // is gone.
  void refine(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
              TranscriptProcessing& processing, QObject* context, std::function<void(ProcessedTranscription)> done,
              std::optional<QString> recording = std::nullopt);

 private:
  // The rules over the text with what the word check found (nothing when it did not run).
  void apply(const QString& text, CorrectionLanguageScope scope, std::optional<std::vector<TranscriptWord>> heard,
             std::vector<WordCheckFinding> findings,
             std::function<void(std::optional<CorrectionApplication>)> done) const;

  DictationHistoryAccess& history_;
  SettingsStore& defaults_;
  WordCheckService* wordCheck_ = nullptr;
  QPointer<QObject> owner_;
};

}  // namespace pellumar::app
