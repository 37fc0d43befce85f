/*
 * Answers the history store's interface from plain fields, so tests can drive a model without a
 * database. The overridden operations all pass through `call`, which logs the name and builds a
 * completion, then either runs it before returning or queues it in `pending`. A completion looks
 * at `failing` and the answer fields when it runs, so a test may change either between the request
 * and its completion. Arguments worth checking are noted at the moment of the request, even when
 * the answer is held.
 */
#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <deque>
#include <map>

#include "screens/history/HistoryVault.h"

namespace pellumar::app::testing {

// A history store whose calls answer at once, or, while `holds` is set, only when the test
// completes them; any operation can be made to fail by its name. Every call is logged by name.
class FakeHistoryVault final : public HistoryVault {
 public:
  // What successful calls answer with, read when the call completes.
  Records recentRecords;
  Records historyRecords;
  storage::PrivacyInventory inventory;
  bool usageRetention = false;
  SoundAlikeFixes fixes;
  QList<CorrectionSuggestion> suggestions;

  // Read once per call. Clearing it does not release what is already queued: later calls answer at
  // once, ahead of the held ones, until the test completes those.
  bool holds = false;
  // Keyed by the name written to `calls`, such as "recent", or "vault" for the provider itself. An
  // entry fails each completion of that name until the test removes it.
  std::map<QString, HistoryFailure> failing;
  // Records whose deletion fails with `missingRecord`.
  QSet<QUuid> undeletable;
  // Filled when a call is made, so held and failing calls are in it too.
  QStringList calls;
  QStringList ruleArguments;  // source, replacement of the last addCorrectionRule

  struct Pending {
    QString name;
    std::function<void()> complete;
  };
  std::deque<Pending> pending;

  // The returned function keeps a plain pointer to this object, which must therefore outlive
  // whatever holds the provider. Handing out the vault is itself a call, so it can be held or
  // failed like the others.
  HistoryVaultProvider provider() {
    return [this](HistoryAnswer<HistoryVault*> answer) {
      call<HistoryVault*>(QStringLiteral("vault"), std::move(answer), [this] { return static_cast<HistoryVault*>(this); });
    };
  }

  // Completes the oldest held call of that name; false when there is none.
  bool complete(const QString& name) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->name != name) continue;
      // Taken out of the queue before it runs: the answer may start another held call, and that
      // push would invalidate the iterator.
      auto done = std::move(it->complete);
      pending.erase(it);
      done();
      return true;
    }
    return false;
  }
  // Completes the newest held call of that name; false when there is none.
  bool completeNewest(const QString& name) {
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
      if (it->name != name) continue;
      auto done = std::move(it->complete);
      // A reverse iterator's base() lies one past its element, so the next one's base is the
      // element itself. With three held calls and a match on the newest, index 2, it.base() is
      // end() and std::next(it).base() is index 2.
      pending.erase(std::next(it).base());
      done();
      return true;
    }
    return false;
  }
  // Completes held calls, and those they start, until none is left.
  void completeAll() {
    // The queue is tested again after each answer, so with `holds` still set this also drains
    // calls made by the answers. An answer that keeps starting held calls would keep this from
    // returning.
    while (!pending.empty()) {
      auto done = std::move(pending.front().complete);
      pending.pop_front();
      done();
    }
  }
  // Lets queued tasks (a refresh) run, completing nothing that is held.
  static void settle() {
    // Several passes, so that work queued by other work gets its turn; processEvents does not wait
    // for timers that are not yet due.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  int count(const QString& name) const { return static_cast<int>(calls.count(name)); }

  void usageMetadataRetentionEnabled(HistoryAnswer<bool> answer) override {
    call<bool>(QStringLiteral("usageMetadataRetentionEnabled"), std::move(answer), [this] { return usageRetention; });
  }
  void privacyInventory(HistoryAnswer<storage::PrivacyInventory> answer) override {
    call<storage::PrivacyInventory>(QStringLiteral("privacyInventory"), std::move(answer), [this] { return inventory; });
  }
  void recent(qint64 limit, HistoryAnswer<Records> answer) override {
    // Noted for the test only; the answer is the whole of `recentRecords`, however small the
    // limit.
    lastLimit = limit;
    call<Records>(QStringLiteral("recent"), std::move(answer), [this] { return recentRecords; });
  }
  // Dates, application and category are ignored: the answer is `historyRecords` as the test set
  // it.
  void history(QDateTime, QDateTime, std::optional<QString>, std::optional<storage::DictationCategory>,
               HistoryAnswer<Records> answer) override {
    call<Records>(QStringLiteral("history"), std::move(answer), [this] { return historyRecords; });
  }
  void soundAlikeFixes(std::vector<storage::SoundAlikeEntry> entries, DictionaryRepair::WordTest,
                       HistoryAnswer<SoundAlikeFixes> answer) override {
    askedFixes = std::move(entries);
    call<SoundAlikeFixes>(QStringLiteral("soundAlikeFixes"), std::move(answer), [this] { return fixes; });
  }
  void setInsightsHistoryCollectionEnabled(bool, QDateTime, HistoryAnswer<Done> answer) override {
    done(QStringLiteral("setInsightsHistoryCollectionEnabled"), std::move(answer));
  }
  void deleteAllRecoveryAudio(HistoryAnswer<int> answer) override {
    call<int>(QStringLiteral("deleteAllRecoveryAudio"), std::move(answer), [] { return 0; });
  }
  void deleteRecord(QUuid id, HistoryAnswer<Done> answer) override {
    // Checks run in order: a failure named in `failing` arrives here as `result` and is passed on,
    // then `undeletable` is consulted, and only then is the record removed. A held deletion so
    // leaves the record listed until it completes.
    call<Done>(QStringLiteral("deleteRecord"), [this, id, answer](Expected<Done, HistoryFailure> result) {
      if (result && undeletable.contains(id)) return answer(unexpected(HistoryFailure::of(storage::DictationVaultError::missingRecord())));
      // An id that matches nothing removes nothing and still succeeds. `historyRecords` is not
      // touched.
      if (result) std::erase_if(recentRecords, [&](const storage::DictationRecord& r) { return r.id == id; });
      answer(std::move(result));
    }, [] { return Done{}; });
  }
  void keepAsHeard(SoundAlikeFix, std::optional<QUuid>, HistoryAnswer<bool> answer) override {
    call<bool>(QStringLiteral("keepAsHeard"), std::move(answer), [] { return true; });
  }
  void updateCategory(QUuid, storage::DictationCategory, HistoryAnswer<Done> answer) override {
    done(QStringLiteral("updateCategory"), std::move(answer));
  }
  void correctionSuggestions(QString, CorrectionLanguageScope, HistoryAnswer<QList<CorrectionSuggestion>> answer) override {
    call<QList<CorrectionSuggestion>>(QStringLiteral("correctionSuggestions"), std::move(answer), [this] { return suggestions; });
  }
  void addCorrectionRule(QString source, QString replacement, CorrectionLanguageScope, QUuid, QDateTime,
                         CorrectionRuleOrigin, HistoryAnswer<Done> answer) override {
    // Kept even when the rule is then refused through `failing`.
    ruleArguments = {source, replacement};
    done(QStringLiteral("addCorrectionRule"), std::move(answer));
  }
  void deleteRecoveryHistory(HistoryAnswer<int> answer) override {
    call<int>(QStringLiteral("deleteRecoveryHistory"), std::move(answer), [] { return 0; });
  }
  // The bulk deletions remove nothing from `recentRecords`, so a later reload lists the same
  // records; their effect shows in `calls`.
  void deleteStandardHistory(HistoryAnswer<int> answer) override {
    call<int>(QStringLiteral("deleteStandardHistory"), std::move(answer), [] { return 0; });
  }
  void deleteAllTranscripts(HistoryAnswer<Done> answer) override { done(QStringLiteral("deleteAllTranscripts"), std::move(answer)); }
  void deleteAll(HistoryAnswer<Done> answer) override { done(QStringLiteral("deleteAll"), std::move(answer)); }

  qint64 lastLimit = 0;
  std::vector<storage::SoundAlikeEntry> askedFixes;

 private:
  // Callers spell out T because a lambda cannot deduce it through std::function.
  template <class T>
  void call(const QString& name, HistoryAnswer<T> answer, std::function<T()> value) {
    calls << name;
    // Name, answer and value are owned by the closure, since a held completion runs after the
    // caller's arguments are gone.
    auto complete = [this, name, answer = std::move(answer), value = std::move(value)] {
      if (auto failure = failing.find(name); failure != failing.end()) return answer(unexpected(failure->second));
      answer(value());
    };
    // Without `holds` the answer runs inside the caller's own request, before that request
    // returns.
    if (holds) pending.push_back({name, std::move(complete)});
    else complete();
  }
  void done(const QString& name, HistoryAnswer<Done> answer) {
    call<Done>(name, std::move(answer), [] { return Done{}; });
  }
};

}  // namespace pellumar::app::testing
