#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/platform/desktop/DesktopApplications.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/platform/insertion/CopiedTextReader.h"
#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/runtime/insertion/TargetFocus.h"

namespace pellumar {

// The desktop services the inserter works through. Those its keys' thread calls are shared with
// their owner, and required (never null): a job there may be waiting on an application that does
// not answer when the inserter goes, and the inserter's end does not wait for it (that would hold
// the quit), so they stay until that job has returned. The others are used on the main thread
// only, and outlive the inserter.
struct TextInserterServices {
  std::shared_ptr<platform::Pasteboard> pasteboard;
  std::shared_ptr<platform::KeyboardSynth> keyboard;
  platform::KeyboardLayout& layout;
  std::shared_ptr<platform::AccessibilityInsertion> accessibility;
  std::shared_ptr<platform::TargetWindow> windows;
  // Reads the user's copies off the main thread, to keep them aside while a dictation is pasted:
  // the owner of a copy is another application, and one slow to hand it over must not hold the
  // window.
  platform::CopiedTextReader& copies;
  // The selection a terminal's Shift-Insert pastes (the X11 primary selection); none: no such
  // selection here.
  std::shared_ptr<platform::Pasteboard> primarySelection = nullptr;
  // The time the clipboard restores wait on; none: boot time and Qt timers on the inserter's thread.
  std::optional<TargetFocus::Clock> clock = std::nullopt;
  // The desktop entries, which tell the names an application's windows go by, so that a rule
  // chosen from the list of installed applications finds its windows; none: a rule applies only
  // to windows known by the very name it was chosen under.
  std::shared_ptr<const platform::DesktopApplications> applications = nullptr;
};

// Puts a finished dictation into the focused application: by pasting it with the user's
// clipboard put back afterwards, by typing it, or through the accessibility interface. No
// control character of a dictation is ever inserted, and a terminal never gets a line break as a
// key that runs its line. A text that could not go in stays on the clipboard for the user to
// paste by hand, and the user's own copy comes back a minute later. Lives on the main thread.
// Keys are posted on a thread of its own, so a long text never holds the main thread and a
// cancel stops the typing between two characters. The user's copies are read off the main thread
// before a paste replaces them, and insertions go on one after the other, each once the one before
// it has posted its keys. A copy that cannot be read (its owner does not answer, or it is past the
// size a copy is kept up to) is never replaced where the text can be typed instead.
class TextInserter : public QObject {
 public:
  enum class InsertResult { pasted, copiedOnly, blockedBySecureInput };
  // `unsupported`: nothing was changed; `mismatch`: the text before the caret is not the inserted
  // one, or the field changed another way; `unconfirmed`: a write went out whose answer did not
  // come, and the field could not be read again to tell what it did. Only `replaced` means the
  // field holds the replacement.
  enum class ReplaceResult { replaced, unsupported, mismatch, unconfirmed };

  struct PasteboardSnapshot {
    qint64 changeCount = 0;
    std::vector<platform::Pasteboard::Item> items;
    // A password manager's copy. Its items are kept so that it is put back as it was, with the
    // markers that keep clipboard histories from recording it.
    bool isConcealed = false;
    friend bool operator==(const PasteboardSnapshot&, const PasteboardSnapshot&) = default;
  };

  static const std::set<QString>& concealedPasteboardTypes();
  // The types that go on the clipboard with dictated text to keep clipboard histories from
  // recording it, and that password managers put on theirs: a copy carrying any one is private.
  static const std::set<QString>& pasteboardMarkerTypes();
  // How long a text left for the user's own paste stays before the user's copy comes back
  // (unless somebody copied meanwhile: the newer copy wins).
  static constexpr int manualPasteRestoreMilliseconds = 60'000;
  // After a paste, the user's copy comes back once the host's restore delay has passed and the
  // pasted text has been fetched since the keys went out: a busy machine or a slow application
  // fetches it late, and would paste the user's copy instead. A paste that has fetched nothing
  // after this long most likely never landed (the keys reached a window that does not paste),
  // and holding the dictated text longer would only keep the user's copy away.
  static constexpr int pasteFetchCapMilliseconds = 5'000;
  // How long the restore waits once the text was fetched: a reader may ask for it in another
  // type right after the first, and should still find it.
  static constexpr int afterFetchMilliseconds = 100;
  // How often a waiting restore looks whether the text was fetched.
  static constexpr int fetchPollMilliseconds = 25;

  explicit TextInserter(TextInserterServices services, QObject* parent = nullptr);
  ~TextInserter() override;

  // The future finishes on the main thread once the keys were posted: at once only for a text that
  // goes to the clipboard alone (copy only, or no keys can be sent here) when no copy had to be read
  // first. An insertion asked for while another goes on waits for it.
  QFuture<InsertResult> insert(const QString& text, bool copyOnly, bool restoreClipboard,
                               const InsertionAppRules& appRules);
  // Stops a typing run between two keys; what was typed stays, and the whole text goes to the
  // clipboard as after any typing that did not finish.
  void cancelTyping();
  // Replaces the text an insertion just put before the caret by `dictatedReplacement`, through the
  // accessibility bus. Its calls wait on the field's application, up to the bus's timeout each: they
  // run on the keys' thread, after the keys of every insertion asked for before, and `done` gets the
  // answer later on the main thread (never once the inserter is gone).
  void replaceTextBeforeCaret(const QString& insertedText, const QString& dictatedReplacement,
                              std::function<void(ReplaceResult)> done);
  bool hasPendingRestore() const { return pending_.has_value(); }
  // Why no text can be typed or pasted into another application here (no X11 display, no
  // XTest), or nothing when it can.
  std::optional<QString> autoPasteUnavailableReason() const;
  // Leaves the text on the clipboard for the user's own paste, marked so that clipboard histories
  // leave it out. With `keepUsersCopy` (the restore setting), the user's copy comes back after
  // `manualPasteRestoreMilliseconds`; without it, it is simply replaced. In turn with insertions:
  // at once when none goes on and the copy could be kept aside at once.
  void leaveForManualPaste(const QString& text, bool keepUsersCopy);

  static PasteboardSnapshot capturePasteboard(const platform::Pasteboard& pasteboard);
  // The items of a copy as they are kept aside, read before `changeCount` was: a type that holds
  // no bytes at all is left out.
  static PasteboardSnapshot snapshotOf(std::vector<platform::Pasteboard::Item> items, qint64 changeCount);
  static void restorePasteboard(const PasteboardSnapshot& snapshot, platform::Pasteboard& pasteboard,
                                qint64 ifUnchangedSince);

 private:
  // A saved copy and the change count of what replaced it: it goes back only while that holds.
  struct SavedCopy {
    PasteboardSnapshot snapshot;
    qint64 changeCount = 0;
  };
  struct PendingRestore {
    std::optional<SavedCopy> clipboard;
    std::optional<SavedCopy> primarySelection;
    quint64 ticket = 0;
  };
  // A paste's restore while it waits for the text to be fetched: times on the inserter's clock,
  // in milliseconds.
  struct PasteWatch {
    quint64 ticket = 0;
    std::int64_t pastedAt = 0;
    int delay = 0;
    // The hand-outs of the dictated text just before the keys went out: earlier readers (a
    // clipboard history reacting to the new contents) fetched nothing for the paste. Taken on the
    // keys' thread, so that a reader as quick as the keys, served while this thread is busy,
    // still counts.
    std::map<QString, qint64> clipboardBefore;
    std::map<QString, qint64> selectionBefore;
    std::optional<std::int64_t> fetchedAt;
  };
  struct Target {
    std::optional<QString> applicationId;
    bool isElectron = false;
  };
  // Ends the insertion that runs now with its result, and lets the next one go on.
  using Finish = std::function<void(InsertResult)>;
  struct Step {
    std::function<void(Finish)> run;
    // None for a replacement, whose answer goes to its own callback.
    std::shared_ptr<QPromise<InsertResult>> promise;
  };
  // Which of the user's copies an insertion keeps aside before it replaces them.
  struct Keeping {
    bool clipboard = false;
    // The primary selection, for a Shift-Insert host: read afresh unless the restore still due holds it.
    bool selection = false;
  };
  // What was read of one selection's copy: the snapshot, or none when it could not be read.
  struct CopyRead {
    bool asked = false;
    qint64 changeCountBefore = 0;
    std::optional<PasteboardSnapshot> snapshot;
    // Read off the main thread: it holds only while the selection has not changed since.
    bool offThread = false;
  };
  struct Reads {
    Keeping asked;
    CopyRead clipboard;
    CopyRead selection;
  };
  // The user's copies, ready for an insertion that replaces them.
  struct UsersCopies {
    // The restore still due, taken over: a part somebody replaced since is dropped.
    std::optional<PendingRestore> earlier;
    // The user's clipboard copy, when kept.
    std::optional<PasteboardSnapshot> clipboard;
    // The user's primary selection read afresh, when kept.
    std::optional<PasteboardSnapshot> selection;
    // A copy that was to be kept could not be read: it is not kept.
    bool lost = false;
  };
  // What the accessibility bus told of the focused field, asked on the keys' thread.
  struct FocusedField {
    std::shared_ptr<platform::AccessibleElement> element;
    std::optional<qint64> owner;
    std::optional<QString> subrole;
  };
  // How an insertion goes in, decided when its turn came: pasted, typed or set through the bus.
  struct Paste {
    QString text;
    InsertionMethod method;
    Target target;
    bool restoreClipboard = false;
    bool trusted = false;
    bool secureInput = false;
    std::optional<QString> subrole;
    bool terminal = false;
    std::shared_ptr<platform::AccessibleElement> focused;
  };

  // What an insertion through the accessibility bus came to.
  enum class BusInsertion {
    // The field holds the text.
    inserted,
    // The field is as it was: the fallback may put the text in.
    untouched,
    // A write went out and the field, read again, shows neither the text nor itself as it was (it
    // could not be read, or only the selection's deletion took effect): another insertion could
    // put the text in twice.
    unsettled,
  };

  // The keys' thread and what its jobs may touch there.
  struct Keys;
  // How a job on the keys' thread goes once the inserter has gone.
  enum class AtTheEnd {
    // It asks no application anything: it is not run.
    skipped,
    // It runs all the same (typing and paste keys: stopped by the typing's cancellation).
    run,
  };

  // The accessibility bus may wait up to its timeout at each call on an application that does not
  // answer: its calls run on the keys' thread, which the keys of an insertion wait behind anyway.
  static FocusedField readFocusedField(Keys& keys, bool trusted);
  // Runs `work` on the keys' thread with what it may touch there, then `then` with its answer on
  // the main thread; never once the inserter is gone. `work` holds nothing of the main thread's:
  // `then` stays here, so that what it holds (an insertion's promise) never ends on the keys'
  // thread, nor after the inserter.
  template <typename Answer>
  void onKeysThread(std::function<Answer(Keys&)> work, std::function<void(Answer)> then, AtTheEnd atTheEnd);
  // A job's answer, back on the main thread.
  void answered(quint64 job, std::any& value);
  void decide(const QString& dictated, bool copyOnly, bool restoreClipboard, const InsertionAppRules& appRules,
              bool secureInput, bool trusted, const FocusedField& field, Finish finish);
  void pasteKeepingCopiesAside(Paste request, Finish finish);
  // Runs `run` once every insertion asked for before it has finished.
  QFuture<InsertResult> enqueue(std::function<void(Finish)> run);
  void enqueueStep(Step step);
  void runNextStep();
  // Reads the copies `keeping` asks for off the main thread (on it where the desktop gives no other
  // way), then hands them to `then` on the main thread; never once the inserter is gone.
  void keepAside(Keeping keeping, std::function<void(UsersCopies)> then, int round = 0);
  Keeping copiesToRead(Keeping keeping) const;
  void whenAnswered(QFuture<platform::WholeCopy> future, std::function<void(platform::WholeCopy)> then);
  void settleReads(std::shared_ptr<Reads> reads, Keeping keeping, std::function<void(UsersCopies)> then, int round);
  UsersCopies takeUsersCopies(Keeping keeping, const Reads& reads);
  // Types, pastes or sets the text as `request` was decided; the copies a paste replaces are kept
  // aside first.
  void deliver(Paste request, Finish finish);
  void pasteWithCopiesAside(const Paste& request, UsersCopies copies, Finish finish);
  void typeOut(const QString& text, bool trusted, bool secureInput, const std::optional<QString>& subrole,
               bool restoreClipboard, bool terminal, Finish finish);
  static BusInsertion insertViaAccessibility(Keys& keys, const QString& text,
                                             const std::shared_ptr<platform::AccessibleElement>& element,
                                             bool isTerminalHost);
  // The replacement's calls, on the keys' thread; both texts are cleaned already.
  static ReplaceResult replaceThroughAccessibility(Keys& keys, const QString& existing, const QString& replacement);
  std::optional<PendingRestore> takePendingRestore();
  // Keeps `restore` as the pending one; it runs after `milliseconds`, or once armed when none.
  quint64 keep(PendingRestore restore, std::optional<int> milliseconds);
  void armRestore(quint64 ticket, int milliseconds);
  // The restore of a paste whose keys have just gone out: see pasteFetchCapMilliseconds.
  void restoreOnceFetched(PasteWatch watch);
  void checkFetched(PasteWatch watch);
  bool wasFetched(const PasteWatch& watch) const;
  // Puts the pending restore's copies back now (each only if unchanged since) and ends it.
  void restoreNow();
  std::int64_t nowMilliseconds() const;
  // The user's copies come back after the time a manual paste is given.
  void keepForManualPaste(PendingRestore restore);
  // The text on the clipboard for the user's own paste (`marked`: with the markers); `done` once it is.
  void leaveOnClipboard(const QString& text, bool keepUsersCopy, bool marked, std::function<void()> done);
  static void waitForModifierRelease(Keys& keys, std::stop_token cancellation);

  TextInserterServices services_;
  TargetFocus::Clock clock_;
  std::optional<PendingRestore> pending_;
  quint64 nextTicket_ = 0;
  std::deque<Step> steps_;
  bool stepRunning_ = false;
  std::stop_source typing_;
  // The main thread's side of the jobs under way on the keys' thread, by ticket: each answer comes
  // back here.
  std::map<quint64, std::function<void(std::any&)>> awaiting_;
  quint64 lastJob_ = 0;
  // Its jobs reach it by a plain pointer, which holds because it goes only on the main thread, and
  // only once its queue's thread has returned from them: its destruction joins that thread. At the
  // inserter's end it goes at once when no job is under way, else once the job has returned
  // (EndedInserterKeys.h).
  std::unique_ptr<Keys> keys_;
};

}  // namespace pellumar
