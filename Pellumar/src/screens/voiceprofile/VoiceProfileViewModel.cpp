/*
 * Reads and changes the stored words, rules and suggestions, and keeps the last lists read for the
 * page. Each store operation goes through withStore as a pair: a job that gets the vault, and a
 * handler for its result. refresh gathers what it can into one Loaded value, and publish moves
 * that into the members and sends the signals, unless a newer refresh has begun. Successful
 * changes end in a refresh, so the lists come from the store rather than being edited in place.
 * The learning switches live in the preferences and are read again at every refresh.
 */
#include "screens/voiceprofile/VoiceProfileViewModel.h"

#include <QCollator>
#include <QTimeZone>
#include <algorithm>

#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "screens/voiceprofile/DictionaryRefusal.h"

namespace pellumar::app {

// An unset field means that part was not read, and publish leaves the old list standing; a set but
// empty list means it was read and holds nothing.
struct VoiceProfileViewModel::Loaded {
  std::optional<storage::VoiceProfileSnapshot> snapshot;
  std::optional<QList<DictionaryTerm>> terms;
  std::optional<QList<DictionarySuggestion>> suggestions;
  // The read that stopped the refresh; what was read before it is published.
  std::optional<storage::VaultError> error;
};

namespace {

bool isInvalidRecord(const storage::VaultError& error) {
  // The error is a variant. Any alternative other than the dictation vault's own error yields a
  // null pointer and so counts as not invalid.
  const auto* own = std::get_if<storage::DictationVaultError>(&error);
  return own && own->kind == storage::DictationVaultError::Kind::invalidRecord;
}

// Alphabetical ignoring letter case, as the system compares for the user's language; equal
// texts (one word in two scopes) keep the store's order.
void sortForThePage(QList<DictionaryTerm>& terms) {
  QCollator collator;
  // With case ignored, "apple", "Nginx", "zebra" stay in that order; a plain comparison by
  // character code would put "Nginx" first.
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(terms.begin(), terms.end(), [&](const DictionaryTerm& a, const DictionaryTerm& b) {
    return collator.compare(a.text, b.text) < 0;
  });
}

}  // namespace

VoiceProfileViewModel::VoiceProfileViewModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Done first so that the switch getters hold the stored values from the start, however long the
  // first read of the store takes.
  readSwitches();
  updateWordCheckInstalled();
  refresh();
}

VoiceProfileViewModel::~VoiceProfileViewModel() {
  // The stop must be requested before the wait below, or closing would last as long as the rest of
  // the download.
  if (wordCheckTask_) wordCheckTask_->stop.request_stop();
  // A stopped transfer ends within moments, and it removes what it made before it answers.
  wordCheckDownloadRun_.waitForFinished();
}

void VoiceProfileViewModel::setError(std::optional<QString> text) {
  // Repeating the same error, or clearing one that is not there, sends no signal; refresh calls
  // this every time it publishes.
  if (errorMessage_ == text) return;
  errorMessage_ = std::move(text);
  emit messagesChanged();
}

void VoiceProfileViewModel::setStatus(QString text) {
  statusMessage_ = std::move(text);
  emit messagesChanged();
}

// The switches may have been changed by another page or another copy of the preferences since
// the last look: what the page shows, and what the next toggle starts from, is what is stored.
void VoiceProfileViewModel::readSwitches() {
  const LocalLearningPreferences preferences(*services_.defaults);
  const bool applies = preferences.appliesCorrectionRules();
  const bool analyzes = preferences.analyzesHistory();
  const bool repairs = preferences.repairsSoundAlikes();
  const bool byEar = preferences.checksWordsByEar();
  // All four are compared first, so an unchanged set is silent and any number of changes gives a
  // single signal.
  if (applies == appliesCorrectionRules_ && analyzes == analyzesHistory_ && repairs == repairsSoundAlikes_ &&
      byEar == checksWordsByEar_)
    return;
  appliesCorrectionRules_ = applies;
  analyzesHistory_ = analyzes;
  repairsSoundAlikes_ = repairs;
  checksWordsByEar_ = byEar;
  emit switchesChanged();
}

void VoiceProfileViewModel::refresh(std::function<void()> done) {
  readSwitches();
  // Each refresh takes the next number, and only the holder of the latest may publish its lists.
  const quint64 generation = ++refreshGeneration_;
  // Copied once so that the whole job follows a single value of the switch and does not touch this
  // object's members.
  const bool analyzes = analyzesHistory_;
  withStore(
      [analyzes](storage::DictationVault& vault) -> Expected<Loaded, storage::VaultError> {
        Loaded loaded;
        if (analyzes) {
          auto profile = vault.voiceProfile(profileLimit, QTimeZone::systemTimeZone());
          // A failure here ends the read with only the error set: the rules become unavailable,
          // while words and suggestions stay as last published.
          if (!profile) return Loaded{{}, {}, {}, profile.error()};
          loaded.snapshot = std::move(*profile);
        } else {
          auto rules = vault.correctionRules();
          if (!rules) return Loaded{{}, {}, {}, rules.error()};
          // With analysis off, only the rules are fetched and placed in an otherwise empty
          // snapshot, so the replacements still show while no history profile is asked for.
          storage::VoiceProfileSnapshot rulesOnly = storage::VoiceProfileSnapshot::empty();
          rulesOnly.correctionRules = std::move(*rules);
          loaded.snapshot = std::move(rulesOnly);
        }
        auto terms = vault.dictionaryTerms();
        if (!terms) {
          // The snapshot read above goes back together with the error, so the rules are still
          // brought up to date.
          loaded.error = terms.error();
          return loaded;
        }
        loaded.terms = std::move(*terms);
        if (analyzes) {
          auto suggestions = vault.dictionarySuggestions(suggestionLimit);
          if (!suggestions) {
            loaded.error = suggestions.error();
            return loaded;
          }
          loaded.suggestions = std::move(*suggestions);
        } else {
          // An empty list, not an unset one: publish then clears the suggestions left from before
          // the switch was turned off.
          loaded.suggestions = QList<DictionarySuggestion>();
        }
        return loaded;
      },
      [this, generation, done = std::move(done)](Expected<Loaded, storage::VaultError> loaded) {
        // A failure of the whole operation is turned into a Loaded that carries just the error, so
        // publish has one path for both cases.
        publish(generation, loaded ? std::move(*loaded) : Loaded{{}, {}, {}, loaded.error()}, done);
      });
}

void VoiceProfileViewModel::publish(quint64 generation, Loaded loaded, const std::function<void()>& done) {
  // An older refresh that finishes late would put back what a newer one replaced.
  if (generation != refreshGeneration_) {
    // A dropped refresh still answers. If refresh 4 is overtaken by 5, the lists of 4 are ignored,
    // but a caller waiting on it, such as addTerm, gets its reply.
    if (done) done();
    return;
  }
  if (loaded.snapshot) {
    snapshot_ = std::move(*loaded.snapshot);
    correctionRulesAvailable_ = true;
    emit snapshotChanged();
  } else if (correctionRulesAvailable_) {
    // The profile's read failed: what was published before is no longer known to be so.
    correctionRulesAvailable_ = false;
    emit snapshotChanged();
  }
  if (loaded.terms) {
    sortForThePage(*loaded.terms);
    dictionaryTerms_ = std::move(*loaded.terms);
    emit dictionaryTermsChanged();
  }
  if (loaded.suggestions) {
    suggestions_ = std::move(*loaded.suggestions);
    emit suggestionsChanged();
  }
  // A refresh without errors clears the message shown before. It runs ahead of done, so a callback
  // can set its own message and have it last.
  setError(loaded.error ? std::optional<QString>(storage::describe(*loaded.error)) : std::nullopt);
  if (done) done();
}

void VoiceProfileViewModel::addTerm(const QString& text, CorrectionLanguageScope scope, Answer answer) {
  const QUuid id = QUuid::createUuid();
  const QDateTime now = QDateTime::currentDateTime();
  withStore([text, scope, id, now](storage::DictationVault& vault) { return vault.addDictionaryTerm(text, scope, id, now); },
            [this, text, answer](Status<storage::VaultError> added) {
              if (!added) {
                // An invalid record means the word itself was refused, so the message is worded
                // for that word; other errors get the store's general description.
                setError(isInvalidRecord(added.error()) ? DictionaryRefusal::forWord(text)
                                                        : storage::describe(added.error()));
                if (answer) answer(false);
                return;
              }
              // Answers true once the reload is over, even if the reload itself failed, since the
              // word was stored by then.
              refresh([answer] {
                if (answer) answer(true);
              });
            });
}

void VoiceProfileViewModel::addRule(const QString& source, const QString& replacement, CorrectionLanguageScope scope,
                                    Answer answer) {
  const QUuid id = QUuid::createUuid();
  const QDateTime now = QDateTime::currentDateTime();
  withStore(
      [source, replacement, scope, id, now](storage::DictationVault& vault) {
        return vault.addCorrectionRule(source, replacement, scope, id, now, CorrectionRuleOrigin::manual);
      },
      [this, source, replacement, answer](Status<storage::VaultError> added) {
        if (!added) {
          setError(isInvalidRecord(added.error()) ? DictionaryRefusal::forRule(source, replacement)
                                                  : storage::describe(added.error()));
          if (answer) answer(false);
          return;
        }
        // Unlike addTerm, this does not wait for the reload: the answer follows as soon as the
        // refresh has been asked for.
        refresh();
        if (answer) answer(true);
      });
}

namespace {

// The answer of a change that is followed by a refresh when it succeeds.
template <class Model>
auto thenRefresh(Model* model, std::function<void(bool)> answer,
                 std::function<void(const storage::VaultError&)> failed) {
  return [model, answer = std::move(answer), failed = std::move(failed)](Status<storage::VaultError> changed) {
    if (!changed) {
      // A refused change reports its error and answers without a refresh, so the lists stay as
      // they are.
      failed(changed.error());
      if (answer) answer(false);
      return;
    }
    model->refresh([answer] {
      if (answer) answer(true);
    });
  };
}

}  // namespace

// A failed deletion may have met a word or rule that had already gone (deleted from another page
// or by an erase): the lists are read again so that no row stays for it, and the error is shown
// once they are.
void VoiceProfileViewModel::refreshAfterFailedDelete(const storage::VaultError& error, Answer answer) {
  // The description is made now because the error comes in by reference and may be gone when the
  // refresh finishes.
  refresh([this, text = storage::describe(error), answer = std::move(answer)] {
    // Set after the refresh on purpose: a successful one clears the message, so an earlier
    // setError would be wiped out.
    setError(text);
    if (answer) answer(false);
  });
}

void VoiceProfileViewModel::deleteTerm(const DictionaryTerm& term, Answer answer) {
  // Only the id goes into the job, so it does not depend on the caller's term still existing when
  // it runs.
  withStore([id = term.id](storage::DictationVault& vault) { return vault.deleteDictionaryTerm(id); },
            [this, answer = std::move(answer)](Status<storage::VaultError> deleted) {
              if (!deleted) return refreshAfterFailedDelete(deleted.error(), answer);
              refresh([answer] {
                if (answer) answer(true);
              });
            });
}

void VoiceProfileViewModel::deleteRule(const CorrectionRule& rule, Answer answer) {
  // Follows the same path as deleteTerm: both outcomes lead to a refresh, and the answer waits for
  // it.
  withStore([id = rule.id](storage::DictationVault& vault) { return vault.deleteCorrectionRule(id); },
            [this, answer = std::move(answer)](Status<storage::VaultError> deleted) {
              if (!deleted) return refreshAfterFailedDelete(deleted.error(), answer);
              refresh([answer] {
                if (answer) answer(true);
              });
            });
}

void VoiceProfileViewModel::deleteAllRules(Answer answer) {
  withStore([](storage::DictationVault& vault) { return vault.deleteAllCorrectionRules(); },
            [this, answer](Status<storage::VaultError> deleted) {
              if (!deleted) {
                setError(storage::describe(deleted.error()));
                if (answer) answer(false);
                return;
              }
              // Clears an old message at once instead of leaving it up until the refresh has
              // finished.
              setError(std::nullopt);
              refresh([answer] {
                if (answer) answer(true);
              });
            });
}

void VoiceProfileViewModel::accept(const DictionarySuggestion& suggestion, Answer answer) {
  withStore(
      [suggestion](storage::DictationVault& vault) {
        return vault.acceptSuggestion(suggestion, CorrectionLanguageScope::all);
      },
      thenRefresh(this, std::move(answer), [this](const auto& error) { setError(storage::describe(error)); }));
}

void VoiceProfileViewModel::dismiss(const DictionarySuggestion& suggestion, Answer answer) {
  // The refresh after a success is what takes the row off the page; the list here is not edited
  // directly.
  withStore([suggestion](storage::DictationVault& vault) { return vault.dismissSuggestion(suggestion); },
            thenRefresh(this, std::move(answer), [this](const auto& error) { setError(storage::describe(error)); }));
}

void VoiceProfileViewModel::setAppliesCorrectionRules(bool on) {
  // Stored before the member changes, so a later readSwitches finds the two equal. No refresh is
  // needed, because this switch does not affect which lists are read.
  LocalLearningPreferences(*services_.defaults).setAppliesCorrectionRules(on);
  appliesCorrectionRules_ = on;
  emit switchesChanged();
}

void VoiceProfileViewModel::setAnalyzesHistory(bool on) {
  LocalLearningPreferences(*services_.defaults).setAnalyzesHistory(on);
  analyzesHistory_ = on;
  emit switchesChanged();
  // This switch decides what refresh reads, so the lists are loaded again. The preference has to
  // be stored by now: refresh starts by reading the switches and would otherwise bring the old
  // value back.
  refresh();
}

void VoiceProfileViewModel::setRepairsSoundAlikes(bool on) {
  LocalLearningPreferences(*services_.defaults).setRepairsSoundAlikes(on);
  repairsSoundAlikes_ = on;
  emit switchesChanged();
  // No lists are reloaded for this switch or the next one; it is the word-check service that is
  // told to look again.
  refreshWordCheckService();
}

void VoiceProfileViewModel::setChecksWordsByEar(bool on) {
  LocalLearningPreferences(*services_.defaults).setChecksWordsByEar(on);
  checksWordsByEar_ = on;
  emit switchesChanged();
  refreshWordCheckService();
}

// The service loads the model once the feature is enabled and drops it once it is not.
void VoiceProfileViewModel::refreshWordCheckService() {
  // The service is optional and may be null. Its result is dropped on purpose, as nothing here
  // waits for it.
  if (services_.wordCheck) static_cast<void>(services_.wordCheck->refresh());
}

}  // namespace pellumar::app
