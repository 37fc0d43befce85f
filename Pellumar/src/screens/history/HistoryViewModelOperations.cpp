// The operations of the history model that change the history or its switches. Each reaches the
// store through the provider, reports a failure through `errorMessage` and, when it changed
// records, ends with a load.
#include <QCoreApplication>

#include "screens/history/HistorySearch.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/history/SoundAlikeRequest.h"

namespace pellumar::app {

// For operations whose caller awaits nothing: a store that does not come ends the operation with
// an error message. Operations with a done of their own ask the provider directly, because they
// must answer done on failure too.
void HistoryViewModel::withVault(std::function<void(HistoryVault&)> then) {
  services_.vaultProvider(guarded([this, then = std::move(then)](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) return report(vault.error());
    then(**vault);
  }));
}

// When handed to refreshNow, this runs after the load has ended, so the owner is told even if that
// load failed or was overtaken.
void HistoryViewModel::historyChanged() {
  onHistoryChanged();
}

// Writes the choice first and asks the store afterwards, so the switch answers at once. A failed
// switch-on is taken back; a failed switch-off stays off and is only reported.
// hasMadeHistoryChoice stays true either way.
void HistoryViewModel::setHistoryEnabled(bool enabled) {
  // Each call cancels the one before. Say the user picks on, off, on: without this, a late failure
  // of the first on would switch off the third choice.
  if (historyChoiceTask_) historyChoiceTask_->request_stop();
  preferences_.setHistoryEnabled(enabled);
  setHistoryEnabledFlag(enabled);
  setHasMadeHistoryChoiceFlag(true);
  services_.privacyChanged();

  std::stop_source task;
  // Copies of a stop_source share one state, so a stop requested on the member is seen by the
  // tokens captured below.
  historyChoiceTask_ = task;
  const std::stop_token cancelled = task.get_token();
  // A newer choice owns the switch: an overtaken task changes nothing, failure or not.
  auto failed = [this, enabled, cancelled](const HistoryFailure& failure) {
    if (cancelled.stop_requested()) return;
    if (enabled) {
      preferences_.setHistoryEnabled(false);
      setHistoryEnabledFlag(false);
      services_.privacyChanged();
    }
    report(failure);
    historyChanged();
  };
  services_.vaultProvider(guarded([this, enabled, cancelled, failed](Expected<HistoryVault*, HistoryFailure> vault) {
    if (cancelled.stop_requested()) return;
    if (!vault) return failed(vault.error());
    (*vault)->setInsightsHistoryCollectionEnabled(
        enabled, now(), guarded([this, cancelled, failed](Expected<Done, HistoryFailure> done) {
          // Asked again, because a newer choice may have come while the store was working.
          if (cancelled.stop_requested()) return;
          if (!done) return failed(done.error());
          setErrorMessage(std::nullopt);
          refreshNow([this] { historyChanged(); });
        }));
  }));
}

void HistoryViewModel::setRetainsFailedAudio(bool retains) {
  // The switch is written first, so a dictation that fails while the old recordings are being
  // deleted keeps no new recording.
  preferences_.setRetainsFailedAudio(retains);
  setRetainsFailedAudioFlag(retains);
  if (retains) {
    setErrorMessage(std::nullopt);
    return refreshNow();
  }
  // The recordings that could not be deleted are still kept, so the switch says so again.
  auto failed = [this](const HistoryFailure& failure) {
    preferences_.setRetainsFailedAudio(true);
    setRetainsFailedAudioFlag(true);
    report(failure);
  };
  services_.vaultProvider(guarded([this, failed](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) return failed(vault.error());
    (*vault)->deleteAllRecoveryAudio(guarded([this, failed](Expected<int, HistoryFailure> deleted) {
      if (!deleted) return failed(deleted.error());
      setErrorMessage(std::nullopt);
      refreshNow();
    }));
  }));
}

void HistoryViewModel::retry(const storage::DictationRecord& record) {
  services_.retryRecord(record, guarded([this](Expected<Done, QString> retried) {
    if (!retried) return setErrorMessage(retried.error());
    setErrorMessage(std::nullopt);
    refreshNow([this] { historyChanged(); });
  }));
}

void HistoryViewModel::deleteRecord(const storage::DictationRecord& record) {
  // The id is copied, because record may be a row of records_ that a load replaces before the
  // store answers.
  withVault([this, id = record.id](HistoryVault& vault) {
    vault.deleteRecord(id, guarded([this](Expected<Done, HistoryFailure> deleted) {
      if (!deleted) return report(deleted.error());
      refreshNow([this] { historyChanged(); });
    }));
  });
}

void HistoryViewModel::deleteSelected() {
  if (selection_.isEmpty()) return;
  // Newest first, as the list shows them; what is selected but no longer listed goes last.
  std::vector<QUuid> ids;
  // A QSet has no order of its own, so the order comes from records_. With A, B and C selected and
  // the rows listed as B, A, the ids become B, A, C.
  for (const auto& record : records_)
    if (selection_.contains(record.id)) ids.push_back(record.id);
  for (const QUuid& id : selection_)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  withVault([this, ids = std::move(ids)](HistoryVault& vault) mutable {
    deleteSelectedFrom(vault, std::move(ids), 0, 0, std::nullopt);
  });
}

// Deletes one id per call; the answer makes the call for the next, so next, deleted and
// firstFailure carry the state from step to step. A failure does not stop the rest. Three ids of
// which the second fails run as next 0, 1, 2, 3 with deleted 0, 1, 1, 2, and the message says that
// 2 of 3 were deleted and 1 was not.
void HistoryViewModel::deleteSelectedFrom(HistoryVault& vault, std::vector<QUuid> ids, std::size_t next, int deleted,
                                          std::optional<HistoryFailure> firstFailure) {
  if (next < ids.size()) {
    const QUuid id = ids[next];
    // vault is held by reference across the answers, which relies on the store staying valid as
    // long as the provider's owner lives. ids is copied into the answer and moved on only after
    // ids[next] has been used.
    vault.deleteRecord(id, guarded([this, &vault, ids, next, deleted, firstFailure](Expected<Done, HistoryFailure> done) mutable {
      if (done) {
        // Deleted: no longer selected, whatever happens to the others.
        QSet<QUuid> selection = selection_;
        selection.remove(ids[next]);
        setSelection(std::move(selection));
        ++deleted;
      } else if (!firstFailure) {
        firstFailure = done.error();
      }
      deleteSelectedFrom(vault, std::move(ids), next + 1, deleted, std::move(firstFailure));
    }));
    return;
  }
  if (!firstFailure) {
    setSelection({});
    return refreshNow([this] { historyChanged(); });
  }
  const int total = static_cast<int>(ids.size());
  const QString message =
      deleted == 0 ? firstFailure->description
                   : QCoreApplication::translate("HistoryViewModel",
                                                 "Deleted %1 of %2 selected dictations. %3 could not be deleted: %4")
                         .arg(deleted)
                         .arg(total)
                         .arg(total - deleted)
                         .arg(firstFailure->description);
  if (deleted == 0) return setErrorMessage(message);
  // The deleted ones leave the list; the ones that failed stay listed and selected.
  refreshNow([this, message] {
    // Set after the load, because a load that succeeds clears the error message at its end.
    setErrorMessage(message);
    historyChanged();
  });
}

void HistoryViewModel::keepAsHeard(const SoundAlikeFix& fix, const storage::DictationRecord& record) {
  withVault([this, fix, id = record.id](HistoryVault& vault) {
    vault.keepAsHeard(fix, id, guarded([this](Expected<bool, HistoryFailure> kept) {
      if (!kept) return report(kept.error());
      refreshNow([this] { historyChanged(); });
    }));
  });
}

void HistoryViewModel::setCategory(storage::DictationCategory category, const storage::DictationRecord& record) {
  withVault([this, category, id = record.id](HistoryVault& vault) {
    vault.updateCategory(id, category, guarded([this](Expected<Done, HistoryFailure> updated) {
      if (!updated) return report(updated.error());
      // Under an insights filter with a category, the load may leave this record out, since the
      // store is asked again with that category.
      refreshNow([this] { historyChanged(); });
    }));
  });
}

void HistoryViewModel::spellingSuggestions(const storage::DictationRecord& record,
                                           std::function<void(QList<CorrectionSuggestion>)> done) {
  // No transcript is not an error: the answer is an empty list, given before this returns.
  if (!record.finalTranscript) return done({});
  services_.vaultProvider(guarded([this, text = *record.finalTranscript, scope = correctionScope(record),
                                   done](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) {
      report(vault.error());
      return done({});
    }
    (*vault)->correctionSuggestions(
        text, scope, guarded([this, done](Expected<QList<CorrectionSuggestion>, HistoryFailure> suggestions) {
          if (!suggestions) {
            report(suggestions.error());
            return done({});
          }
          done(std::move(*suggestions));
        }));
  }));
}

void HistoryViewModel::addSpellingCorrection(const QString& source, const QString& replacement,
                                             const storage::DictationRecord& record, std::function<void(bool)> done) {
  const QString trimmed = source.trimmed();
  // The empty check is needed because any text contains the empty string, so a source of spaces
  // would pass the test below. Both sides are folded before they are compared.
  if (!record.finalTranscript || trimmed.isEmpty() ||
      !HistorySearch::fold(*record.finalTranscript).contains(HistorySearch::fold(trimmed))) {
    setErrorMessage(spellingNotInTranscriptMessage);
    return done(false);
  }
  auto failed = [this, done](const HistoryFailure& failure) {
    // A rule the store refuses as invalid gets wording about spellings; other failures keep their
    // own description.
    setErrorMessage(failure.isInvalidRecord ? spellingRefusedMessage : failure.description);
    done(false);
  };
  services_.vaultProvider(guarded([this, trimmed, replacement, scope = correctionScope(record), done,
                                   failed](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) return failed(vault.error());
    (*vault)->addCorrectionRule(trimmed, replacement, scope, QUuid::createUuid(), now(),
                                CorrectionRuleOrigin::manual,
                                guarded([this, done, failed](Expected<Done, HistoryFailure> added) {
                                  if (!added) return failed(added.error());
                                  setErrorMessage(std::nullopt);
                                  done(true);
                                }));
  }));
}

void HistoryViewModel::deleteAll(Scope scope) {
  withVault([this, scope](HistoryVault& vault) {
    // Both deletions answer with a count, so one callback serves either; the count itself is not
    // used.
    auto deleted = guarded([this](Expected<int, HistoryFailure> count) {
      if (!count) return report(count.error());
      refreshNow([this] { historyChanged(); });
    });
    if (scope == Scope::recovery) vault.deleteRecoveryHistory(std::move(deleted));
    else vault.deleteStandardHistory(std::move(deleted));
  });
}

void HistoryViewModel::deleteAllTranscripts(std::function<void(bool)> done) {
  services_.vaultProvider(guarded([this, done](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) {
      report(vault.error());
      return done(false);
    }
    (*vault)->deleteAllTranscripts(guarded([this, done](Expected<Done, HistoryFailure> deleted) {
      if (!deleted) {
        report(deleted.error());
        return done(false);
      }
      // Cleared before the load, so an error from the load itself stays on show. done still gets
      // true then, because the transcripts were deleted.
      setErrorMessage(std::nullopt);
      refreshNow([this, done] {
        historyChanged();
        done(true);
      });
    }));
  }));
}

// Leaves the switch for keeping failed audio as it is, unlike setRetainsFailedAudio, which asks
// the store for the same deletion; historyChanged is not called here.
void HistoryViewModel::deleteAllRecoveryAudio(std::function<void(bool)> done) {
  services_.vaultProvider(guarded([this, done](Expected<HistoryVault*, HistoryFailure> vault) {
    if (!vault) {
      report(vault.error());
      return done(false);
    }
    (*vault)->deleteAllRecoveryAudio(guarded([this, done](Expected<int, HistoryFailure> deleted) {
      if (!deleted) {
        report(deleted.error());
        return done(false);
      }
      setErrorMessage(std::nullopt);
      refreshNow([done] { done(true); });
    }));
  }));
}

// Once the resetting flag is set, the paths that answer go through endReset; one that returned
// without it would leave the flag set and have later resets refused. An open store erases itself,
// one that does not open is replaced through resetUnopenableVault, and both meet in finishReset.
void HistoryViewModel::resetVault(std::function<void(bool)> done) {
  if (isResettingVault_ || isDictationActive()) {
    setErrorMessage(resetWhileDictatingMessage);
    return done(false);
  }
  setIsResettingVault(true);
  services_.vaultProvider(guarded([this, done](Expected<HistoryVault*, HistoryFailure> vault) {
    // A dictation may have begun while the store was being reached.
    if (isDictationActive()) {
      setErrorMessage(resetWhileDictatingMessage);
      return endReset(false, done);
    }
    if (!vault) {
      // applicationGone is not taken as a store that does not open, so it must not lead to the
      // deletion below.
      if (vault.error() == HistoryFailure::applicationGone()) {
        report(vault.error());
        return endReset(false, done);
      }
      // A store that does not open cannot erase itself: it is started afresh instead.
      return resetUnopenableVault(done);
    }
    (*vault)->deleteAll(guarded([this, done](Expected<Done, HistoryFailure> erased) {
      if (!erased) {
        report(erased.error());
        return endReset(false, done);
      }
      finishReset(done);
    }));
  }));
}

void HistoryViewModel::resetUnopenableVault(std::function<void(bool)> done) {
  services_.resetUnopenableStore(guarded([this, done](Expected<Done, HistoryFailure> reset) {
    if (!reset) {
      report(reset.error());
      return endReset(false, done);
    }
    // The fresh store opens now, so that a failure to make it is said at once.
    services_.vaultProvider(guarded([this, done](Expected<HistoryVault*, HistoryFailure> vault) {
      if (!vault) {
        report(vault.error());
        return endReset(false, done);
      }
      finishReset(done);
    }));
  }));
}

// Sets by hand what the screens need to show an empty store, without waiting for a load.
void HistoryViewModel::finishReset(std::function<void(bool)> done) {
  // A load that started before the reset must not bring the old records back.
  ++refreshGeneration_;
  setRecords({});
  savedTranscriptCount_ = 0;
  recoveryAudioCount_ = 0;
  privacyInventoryAvailable_ = true;
  storeDoesNotOpen_ = false;
  storeOpenFailure_.reset();
  emit privacyInventoryChanged();
  if (usageMetadataEnabled_) {
    usageMetadataEnabled_ = false;
    emit usageMetadataEnabledChanged();
  }
  // The loads made out of date above no longer match the generation and leave this flag alone, so
  // it has to be cleared here.
  setIsLoading(false);
  setErrorMessage(std::nullopt);
  historyChanged();
  endReset(true, done);
}

void HistoryViewModel::endReset(bool succeeded, std::function<void(bool)> done) {
  // Cleared before done runs, so done may start another reset without being refused for this one.
  setIsResettingVault(false);
  done(succeeded);
}

}  // namespace pellumar::app
