#include "pellumar/runtime/insertion/TextInserter.h"

#include "pellumar/runtime/insertion/AppRuleLookup.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "insertion/EndedInserterKeys.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/core/insertion/InsertionHosts.h"
#include "pellumar/core/insertion/TextInsertionRules.h"
#include "pellumar/core/insertion/TypingPlan.h"
#include "pellumar/platform/time/BootTimeClock.h"

namespace pellumar {

namespace {

PELLUMAR_LOG_CATEGORY(insertionLog, "Insertion")

namespace KeyFlags = platform::KeyFlags;
using platform::SyntheticKeyEvent;
using Item = platform::Pasteboard::Item;
using TextInsertionRules::WriteLanding;

const QString plainText = QStringLiteral("text/plain");
// Linux clipboard managers leave out a copy that carries this hint.
const QString passwordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray secretHint = QByteArrayLiteral("secret");

constexpr double modifierWaitSeconds = 0.25;
constexpr auto modifierPoll = std::chrono::milliseconds(10);
constexpr auto pasteKeyPause = std::chrono::milliseconds(15);
constexpr quint16 fallbackPasteKeyCode = 9;
constexpr quint16 insertKeyCode = 114;

// The dictated text as it goes on the clipboard, with the markers that keep it out of clipboard
// histories.
Item markedText(const QString& text) {
  Item item{{plainText, text.toUtf8()}};
  for (const QString& marker : TextInserter::pasteboardMarkerTypes())
    item[marker] = marker == passwordManagerHint ? secretHint : QByteArray("");
  return item;
}

bool isConcealedItem(const Item& item) {
  for (const auto& [type, bytes] : item) {
    if (TextInserter::concealedPasteboardTypes().contains(type)) return true;
    if (type == passwordManagerHint && bytes.trimmed() == secretHint) return true;
  }
  return false;
}

// Modifiers down in order, the key, then the modifiers up in reverse order; every event carries
// the modifiers held at that moment.
std::vector<SyntheticKeyEvent> strokeEvents(const std::vector<std::pair<quint16, quint32>>& modifiers, quint16 keyCode,
                                            bool down, bool up) {
  std::vector<SyntheticKeyEvent> events;
  quint32 flags = 0;
  if (down) {
    for (const auto& [code, flag] : modifiers) {
      flags |= flag;
      events.push_back({code, true, flags});
    }
    events.push_back({keyCode, true, flags});
  } else {
    for (const auto& [code, flag] : modifiers) flags |= flag;
  }
  if (up) {
    events.push_back({keyCode, false, flags});
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
      flags &= ~it->second;
      events.push_back({it->first, false, flags});
    }
  }
  return events;
}

std::vector<std::pair<quint16, quint32>> strokeModifiers(const KeyStroke& stroke) {
  std::vector<std::pair<quint16, quint32>> modifiers;
  if (stroke.shift) modifiers.emplace_back(platform::ModifierKeyCodes::shift, KeyFlags::shift);
  if (stroke.option) modifiers.emplace_back(platform::ModifierKeyCodes::option, KeyFlags::option);
  return modifiers;
}

}  // namespace

// What the keys' thread touches: the services it calls, shared with their owner, and the way its
// answers reach the inserter while there is one. The queue is declared last, so that it goes
// first: its destruction joins the thread, and the rest outlives every job.
struct TextInserter::Keys {
  std::shared_ptr<platform::Pasteboard> pasteboard;
  std::shared_ptr<platform::Pasteboard> primarySelection;
  std::shared_ptr<platform::KeyboardSynth> keyboard;
  std::shared_ptr<platform::AccessibilityInsertion> accessibility;
  std::shared_ptr<platform::TargetWindow> windows;
  // Asked to stop when the inserter goes: what the thread still holds then asks no application
  // anything more, and a call under way is not followed by the next one.
  std::stop_source closing;
  std::mutex mutex;
  // Null once the inserter has gone; under `mutex`.
  TextInserter* inserter = nullptr;
  SerialDispatchQueue queue{QStringLiteral("com.pellumar.app.typing")};

  bool isClosing() const { return closing.stop_requested(); }

  // Hands a job's answer to the inserter on the main thread, unless it has gone. Posted under the
  // lock, so that the inserter cannot go in between; an inserter that goes after drops the posted
  // call with its other events, on the main thread, before the call could run there.
  void answer(quint64 job, std::any value) {
    std::lock_guard lock(mutex);
    if (!inserter) return;
    QMetaObject::invokeMethod(
        inserter, [inserter = inserter, job, value = std::move(value)]() mutable { inserter->answered(job, value); },
        Qt::QueuedConnection);
  }
};

template <typename Answer>
void TextInserter::onKeysThread(std::function<Answer(Keys&)> work, std::function<void(Answer)> then,
                                AtTheEnd atTheEnd) {
  const quint64 job = ++lastJob_;
  awaiting_.emplace(job, [then = std::move(then)](std::any& value) { then(std::any_cast<Answer>(std::move(value))); });
  Keys* keys = keys_.get();
  keys->queue.post([keys, job, work = std::move(work), atTheEnd] {
    if (atTheEnd == AtTheEnd::skipped && keys->isClosing()) return;
    keys->answer(job, work(*keys));
  });
}

void TextInserter::answered(quint64 job, std::any& value) {
  auto node = awaiting_.extract(job);
  if (node.empty()) return;
  node.mapped()(value);
}

const std::set<QString>& TextInserter::pasteboardMarkerTypes() {
  static const std::set<QString> types = {
      QStringLiteral("org.nspasteboard.TransientType"), QStringLiteral("org.nspasteboard.ConcealedType"),
      QStringLiteral("org.nspasteboard.AutoGeneratedType"), passwordManagerHint};
  return types;
}

const std::set<QString>& TextInserter::concealedPasteboardTypes() {
  static const std::set<QString> types = {QStringLiteral("org.nspasteboard.ConcealedType"),
                                          QStringLiteral("org.nspasteboard.TransientType")};
  return types;
}

TextInserter::TextInserter(TextInserterServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      clock_(services_.clock ? *services_.clock : TargetFocus::Clock::system(this)),
      keys_(std::make_unique<Keys>()) {
  if (!services_.pasteboard || !services_.keyboard || !services_.accessibility || !services_.windows)
    qFatal("TextInserterServices: the pasteboard, the keyboard, the accessibility service and the windows are required");
  keys_->pasteboard = services_.pasteboard;
  keys_->primarySelection = services_.primarySelection;
  keys_->keyboard = services_.keyboard;
  keys_->accessibility = services_.accessibility;
  keys_->windows = services_.windows;
  keys_->inserter = this;
}

TextInserter::~TextInserter() {
  typing_.request_stop();
  keys_->closing.request_stop();
  {
    std::lock_guard lock(keys_->mutex);
    keys_->inserter = nullptr;
  }
  // Nothing under way: the join below (the member's end) is at once.
  if (keys_->queue.isIdle()) return;
  // A job under way may be waiting on an application that does not answer (each bus call up to
  // the bus's timeout, several in a search for the focused field), and the inserter goes on the
  // main thread, at the quit: the job is not waited for here. It touches only `keys_`, which holds
  // the services it calls (shared with their owner) and goes on the main thread once the job has
  // returned; the jobs behind it see the end and return at once. Abandoning the call itself is no
  // way: libatspi asks another application through libdbus's blocking send, which waits out its
  // timeout and takes no cancellation.
  SerialDispatchQueue& queue = keys_->queue;
  std::shared_ptr<void> keys(std::move(keys_));
  // No application to let it go later (a test without one, or past its end): joined here.
  if (!EndedInserterKeys::keep(keys, queue)) keys.reset();
}

void TextInserter::cancelTyping() {
  typing_.request_stop();
  typing_ = std::stop_source();
}

std::optional<QString> TextInserter::autoPasteUnavailableReason() const { return services_.keyboard->unavailableReason(); }

TextInserter::PasteboardSnapshot TextInserter::snapshotOf(std::vector<Item> items, qint64 changeCount) {
  PasteboardSnapshot snapshot;
  for (auto& item : items) {
    std::erase_if(item, [](const auto& entry) { return entry.second.isNull(); });
    if (item.empty()) continue;
    if (isConcealedItem(item)) snapshot.isConcealed = true;
    snapshot.items.push_back(std::move(item));
  }
  snapshot.changeCount = changeCount;
  return snapshot;
}

TextInserter::PasteboardSnapshot TextInserter::capturePasteboard(const platform::Pasteboard& pasteboard) {
  auto items = pasteboard.items();
  // Read after the items: a copy made while they were read is newer than the snapshot.
  return snapshotOf(std::move(items), pasteboard.changeCount());
}

void TextInserter::restorePasteboard(const PasteboardSnapshot& snapshot, platform::Pasteboard& pasteboard,
                                     qint64 ifUnchangedSince) {
  // Somebody copied after the insertion: the newer contents win.
  if (pasteboard.changeCount() != ifUnchangedSince) return;
  // A concealed copy goes back with its own markers, so it stays out of clipboard histories.
  pasteboard.write(snapshot.items);
}

std::optional<TextInserter::PendingRestore> TextInserter::takePendingRestore() {
  // Its timer finds the ticket gone and does nothing.
  return std::exchange(pending_, std::nullopt);
}

QFuture<TextInserter::InsertResult> TextInserter::enqueue(std::function<void(Finish)> run) {
  auto promise = std::make_shared<QPromise<InsertResult>>();
  promise->start();
  auto future = promise->future();
  enqueueStep({std::move(run), std::move(promise)});
  return future;
}

void TextInserter::enqueueStep(Step step) {
  steps_.push_back(std::move(step));
  runNextStep();
}

void TextInserter::runNextStep() {
  if (stepRunning_ || steps_.empty()) return;
  stepRunning_ = true;
  Step step = std::move(steps_.front());
  steps_.pop_front();
  step.run([this, promise = std::move(step.promise)](InsertResult result) {
    stepRunning_ = false;
    // Whoever waits on this one may ask for the next insertion right here: it queues behind any
    // asked for already.
    if (promise) {
      promise->addResult(result);
      promise->finish();
    }
    runNextStep();
  });
}

TextInserter::Keeping TextInserter::copiesToRead(Keeping keeping) const {
  Keeping read;
  // A restore still waiting holds what the user had before the insertion it belongs to, unless
  // somebody replaced that insertion's text since: what replaced it is the user's now. A kept copy
  // without a clipboard part was an empty clipboard.
  if (keeping.clipboard) {
    read.clipboard = !pending_ || (pending_->clipboard &&
                                   services_.pasteboard->changeCount() != pending_->clipboard->changeCount);
  }
  if (keeping.selection && services_.primarySelection) {
    read.selection = !pending_ || !pending_->primarySelection ||
                     services_.primarySelection->changeCount() != pending_->primarySelection->changeCount;
  }
  return read;
}

void TextInserter::whenAnswered(QFuture<platform::WholeCopy> future, std::function<void(platform::WholeCopy)> then) {
  const auto answerOf = [](const QFuture<platform::WholeCopy>& answered) {
    // A reader that went away answers nothing.
    if (answered.isCanceled() || answered.resultCount() == 0) return platform::WholeCopy{};
    return answered.result();
  };
  if (future.isFinished()) {
    then(answerOf(future));
    return;
  }
  // A child of the inserter: gone with it, so that an answer after that touches nothing.
  auto* watcher = new QFutureWatcher<platform::WholeCopy>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [watcher, answerOf, then = std::move(then)] {
    watcher->deleteLater();
    then(answerOf(watcher->future()));
  });
  watcher->setFuture(std::move(future));
}

void TextInserter::keepAside(Keeping keeping, std::function<void(UsersCopies)> then, int round) {
  auto reads = std::make_shared<Reads>();
  reads->asked = copiesToRead(keeping);
  if (!reads->asked.clipboard && !reads->asked.selection) {
    then(takeUsersCopies(keeping, *reads));
    return;
  }
  // One selection after the other: the second read starts once the first has answered.
  auto readSelection = [this, reads, keeping, then, round](platform::WholeCopy clipboard) {
    const auto settle = [this, reads, keeping, then, round] { settleReads(reads, keeping, then, round); };
    const auto take = [this](CopyRead& read, platform::Pasteboard& pasteboard, const platform::WholeCopy& copy) {
      switch (copy.kind) {
        case platform::WholeCopy::Kind::copy:
          read.snapshot = snapshotOf(copy.items, pasteboard.changeCount());
          read.offThread = true;
          break;
        case platform::WholeCopy::Kind::unavailable:
          // No way to read it off the main thread on this desktop: the pasteboard's own read is all
          // there is.
          read.snapshot = capturePasteboard(pasteboard);
          break;
        case platform::WholeCopy::Kind::tooLarge:
        case platform::WholeCopy::Kind::nothingRead:
          break;
      }
    };
    if (reads->asked.clipboard) take(reads->clipboard, *services_.pasteboard, clipboard);
    if (!reads->asked.selection) {
      settle();
      return;
    }
    reads->selection.asked = true;
    reads->selection.changeCountBefore = services_.primarySelection->changeCount();
    whenAnswered(services_.copies.readWhole(platform::CopySelection::primary),
                 [this, reads, take, settle](platform::WholeCopy selection) {
                   if (services_.primarySelection) take(reads->selection, *services_.primarySelection, selection);
                   settle();
                 });
  };
  if (!reads->asked.clipboard) {
    readSelection({});
    return;
  }
  reads->clipboard.asked = true;
  reads->clipboard.changeCountBefore = services_.pasteboard->changeCount();
  whenAnswered(services_.copies.readWhole(platform::CopySelection::clipboard), std::move(readSelection));
}

void TextInserter::settleReads(std::shared_ptr<Reads> reads, Keeping keeping, std::function<void(UsersCopies)> then,
                               int round) {
  // A copy made while the read went on is newer than what was read, and one asked for since
  // (a restore that ended meanwhile) was not read at all: the newer copy wins, read once more. If
  // it changes again, what was read is no longer the user's copy, and is not kept as it.
  const auto stillHolds = [](const CopyRead& read, const platform::Pasteboard& pasteboard) {
    return !read.offThread || pasteboard.changeCount() == read.changeCountBefore;
  };
  const Keeping now = copiesToRead(keeping);
  bool holds = (!now.clipboard || reads->asked.clipboard) && (!now.selection || reads->asked.selection);
  if (!stillHolds(reads->clipboard, *services_.pasteboard)) {
    holds = false;
    reads->clipboard.snapshot.reset();
  }
  if (services_.primarySelection && !stillHolds(reads->selection, *services_.primarySelection)) {
    holds = false;
    reads->selection.snapshot.reset();
  }
  if (!holds && round == 0) {
    keepAside(keeping, std::move(then), round + 1);
    return;
  }
  then(takeUsersCopies(keeping, *reads));
}

TextInserter::UsersCopies TextInserter::takeUsersCopies(Keeping keeping, const Reads& reads) {
  UsersCopies copies;
  const Keeping unread = copiesToRead(keeping);
  copies.earlier = takePendingRestore();
  auto& earlier = copies.earlier;
  // A selection somebody replaced since is theirs now, and read afresh when it is to be kept.
  if (earlier && earlier->primarySelection &&
      (!services_.primarySelection || services_.primarySelection->changeCount() != earlier->primarySelection->changeCount))
    earlier->primarySelection.reset();
  if (keeping.clipboard) {
    if (!unread.clipboard) {
      copies.clipboard = earlier && earlier->clipboard ? earlier->clipboard->snapshot : PasteboardSnapshot{};
    } else if (reads.asked.clipboard && reads.clipboard.snapshot) {
      copies.clipboard = reads.clipboard.snapshot;
      if (earlier && earlier->clipboard) earlier->clipboard->snapshot = *reads.clipboard.snapshot;
    } else {
      copies.lost = true;
    }
  }
  if (keeping.selection && services_.primarySelection && !(earlier && earlier->primarySelection)) {
    if (reads.asked.selection && reads.selection.snapshot)
      copies.selection = reads.selection.snapshot;
    else
      copies.lost = true;
  }
  return copies;
}

quint64 TextInserter::keep(PendingRestore restore, std::optional<int> milliseconds) {
  restore.ticket = ++nextTicket_;
  pending_ = std::move(restore);
  if (milliseconds) armRestore(pending_->ticket, *milliseconds);
  return pending_->ticket;
}

void TextInserter::armRestore(quint64 ticket, int milliseconds) {
  if (!pending_ || pending_->ticket != ticket) return;  // a later insertion took the copies over
  QPointer<TextInserter> self(this);
  clock_.after(milliseconds, [self, ticket] {
    if (!self || !self->pending_ || self->pending_->ticket != ticket) return;
    self->restoreNow();
  });
}

void TextInserter::restoreNow() {
  const PendingRestore restore = *takePendingRestore();
  if (restore.clipboard) {
    restorePasteboard(restore.clipboard->snapshot, *services_.pasteboard, restore.clipboard->changeCount);
  }
  if (restore.primarySelection && services_.primarySelection) {
    restorePasteboard(restore.primarySelection->snapshot, *services_.primarySelection,
                      restore.primarySelection->changeCount);
  }
}

std::int64_t TextInserter::nowMilliseconds() const { return clock_.nowNanoseconds() / 1'000'000; }

void TextInserter::restoreOnceFetched(PasteWatch watch) {
  if (!pending_ || pending_->ticket != watch.ticket) return;
  watch.pastedAt = nowMilliseconds();
  checkFetched(std::move(watch));
}

void TextInserter::checkFetched(PasteWatch watch) {
  if (!pending_ || pending_->ticket != watch.ticket) return;  // a later insertion took the copies over
  const std::int64_t now = nowMilliseconds();
  if (!watch.fetchedAt && wasFetched(watch)) watch.fetchedAt = now;
  // Copies made over every part since leave nothing to put back. Past the delay, where a restore
  // that did not wait would have ended, such a restore ends at once, so that a next insertion
  // saves the newer copy, not the one from before this paste.
  const bool clipboardReplaced =
      !pending_->clipboard || services_.pasteboard->changeCount() != pending_->clipboard->changeCount;
  const bool selectionReplaced = !pending_->primarySelection || !services_.primarySelection ||
                                 services_.primarySelection->changeCount() != pending_->primarySelection->changeCount;
  // Fetched: after the delay and the time a reader's further asks take. Not fetched: at the cap,
  // which ends the wait in any case.
  const std::int64_t cap = watch.pastedAt + pasteFetchCapMilliseconds;
  const std::int64_t due =
      watch.fetchedAt
          ? std::min(cap, std::max(watch.pastedAt + watch.delay, *watch.fetchedAt + afterFetchMilliseconds))
          : cap;
  const bool replaced = clipboardReplaced && selectionReplaced;
  if ((replaced && now >= watch.pastedAt + watch.delay) || now >= due) {
    restoreNow();
    return;
  }
  const std::int64_t next = watch.fetchedAt ? due : std::min(now + fetchPollMilliseconds, cap);
  QPointer<TextInserter> self(this);
  clock_.after(static_cast<int>(next - now), [self, watch = std::move(watch)]() mutable {
    if (self) self->checkFetched(std::move(watch));
  });
}

bool TextInserter::wasFetched(const PasteWatch& watch) const {
  // The markers are not the text: a clipboard history that asks for the password manager's hint
  // to leave the contents out has fetched nothing for the paste.
  const auto fetchedSince = [](const platform::Pasteboard& pasteboard, const std::map<QString, qint64>& before) {
    for (const auto& [type, count] : pasteboard.handOuts()) {
      if (pasteboardMarkerTypes().contains(type)) continue;
      const auto earlier = before.find(type);
      if (count > (earlier == before.end() ? 0 : earlier->second)) return true;
    }
    return false;
  };
  // Either selection counts for the whole restore: Shift-Insert pastes the primary selection, or
  // the clipboard in a terminal told to.
  if (pending_->clipboard && fetchedSince(*services_.pasteboard, watch.clipboardBefore)) return true;
  return pending_->primarySelection && services_.primarySelection &&
         fetchedSince(*services_.primarySelection, watch.selectionBefore);
}

void TextInserter::keepForManualPaste(PendingRestore restore) {
  // An empty clipboard is not worth the text the user is asked to paste.
  if (restore.clipboard && restore.clipboard->snapshot.items.empty()) restore.clipboard.reset();
  if (!restore.clipboard && !restore.primarySelection) return;
  keep(std::move(restore), manualPasteRestoreMilliseconds);
}

void TextInserter::leaveOnClipboard(const QString& text, bool keepUsersCopy, bool marked, std::function<void()> done) {
  keepAside({.clipboard = keepUsersCopy}, [this, text, keepUsersCopy, marked, done](UsersCopies copies) {
    // The text is what the user needs now, to paste it by hand: it goes on the clipboard even over
    // a copy that could not be kept aside.
    if (copies.lost) qCWarning(insertionLog, "The user's copy could not be read: it does not come back after the text left to paste by hand");
    services_.pasteboard->write({marked ? markedText(text) : Item{{plainText, text.toUtf8()}}});
    if (keepUsersCopy) {
      PendingRestore restore;
      if (copies.clipboard) restore.clipboard = SavedCopy{std::move(*copies.clipboard), services_.pasteboard->changeCount()};
      if (copies.earlier) restore.primarySelection = std::move(copies.earlier->primarySelection);
      keepForManualPaste(std::move(restore));
    }
    done();
  });
}

void TextInserter::leaveForManualPaste(const QString& text, bool keepUsersCopy) {
  enqueue([this, text = InsertableText::withoutControlCharacters(text), keepUsersCopy](Finish finish) {
    leaveOnClipboard(text, keepUsersCopy, true, [finish] { finish(InsertResult::copiedOnly); });
  });
}

void TextInserter::waitForModifierRelease(Keys& keys, std::stop_token cancellation) {
  // Super is neither pressed by our paste keys nor waited for: desktops keep it for themselves.
  static constexpr quint32 awaited = KeyFlags::shift | KeyFlags::control | KeyFlags::option;
  // A desktop that joins the user's keys with ours without telling which are down gets the
  // longest wait: a shortcut the user is still letting go of would otherwise join the paste keys.
  const auto held = [&keys] { return keys.keyboard->heldModifiers().value_or(awaited) & awaited; };
  if (!held()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(modifierWaitSeconds);
  const platform::BootTimeClock clock;
  while (held()) {
    if (std::chrono::steady_clock::now() >= deadline || cancellation.stop_requested()) return;
    clock.sleepFor(std::chrono::duration<double>(modifierPoll).count(), cancellation);
  }
}

TextInserter::BusInsertion TextInserter::insertViaAccessibility(Keys& keys, const QString& text,
                                                                const std::shared_ptr<platform::AccessibleElement>& element,
                                                                bool isTerminalHost) {
  if (!element || !keys.accessibility->isTrusted()) return BusInsertion::untouched;
  if (!TextInsertionRules::allowsAccessibilityInsertion(element->role(), element->subrole(), element->isWebContent(),
                                                        isTerminalHost)) {
    return BusInsertion::untouched;
  }
  const auto beforeValue = element->value();
  const auto beforeRange = element->selectedRange();
  // A field whose text or selection is not known gets nothing through the bus: written beside a
  // selection that could not be read, the text would leave the selection in place, and the field
  // read afterwards could not tell. The fallback replaces the selection in the application itself.
  if (!beforeValue || !beforeRange) return BusInsertion::untouched;
  // The inserter has gone while the field was read: nobody takes the answer.
  if (keys.isClosing()) return BusInsertion::untouched;
  switch (element->setSelectedText(text)) {
    case platform::FieldWrite::written:
      return TextInsertionRules::didAccessibilityInsertionTakeEffect(text, beforeValue, beforeRange, element->value(),
                                                                     element->selectedRange())
                 ? BusInsertion::inserted
                 : BusInsertion::untouched;
    case platform::FieldWrite::untouched:
      return BusInsertion::untouched;
    case platform::FieldWrite::unsettled:
      break;
  }
  // A write went out without an answer (or with a part done): what the field holds decides. An
  // application answers one connection's calls in the order they came, so a read it answers comes
  // after it carried the write out or dropped it; that one read is bounded by the bus's timeout.
  switch (TextInsertionRules::landingOfWrite(*beforeValue, *beforeRange, text, element->value())) {
    case WriteLanding::landed:
      return BusInsertion::inserted;
    case WriteLanding::untouched:
      return BusInsertion::untouched;
    case WriteLanding::unsettled:
      break;
  }
  return BusInsertion::unsettled;
}

TextInserter::FocusedField TextInserter::readFocusedField(Keys& keys, bool trusted) {
  FocusedField field;
  if (!trusted || !keys.accessibility->isTrusted()) return field;
  field.element = keys.accessibility->focusedElement();
  // Each call may wait on the field's application: one for an inserter gone is not followed by more.
  if (!field.element || keys.isClosing()) return field;
  field.owner = field.element->processId();
  if (keys.isClosing()) return field;
  field.subrole = field.element->subrole();
  return field;
}

QFuture<TextInserter::InsertResult> TextInserter::insert(const QString& dictated, bool copyOnly, bool restoreClipboard,
                                                         const InsertionAppRules& appRules) {
  return enqueue([this, dictated, copyOnly, restoreClipboard, appRules](Finish finish) {
    const bool secureInput = services_.keyboard->isSecureInputEnabled();
    const bool trusted = !services_.keyboard->unavailableReason().has_value();
    // A copy goes to the clipboard whatever field is in front, and without keys no field is asked for.
    if (copyOnly || !trusted) {
      decide(dictated, copyOnly, restoreClipboard, appRules, secureInput, trusted, {}, std::move(finish));
      return;
    }
    onKeysThread<FocusedField>(
        [trusted](Keys& keys) { return readFocusedField(keys, trusted); },
        [this, dictated, copyOnly, restoreClipboard, appRules, secureInput, trusted,
         finish = std::move(finish)](FocusedField field) {
          decide(dictated, copyOnly, restoreClipboard, appRules, secureInput, trusted, field, finish);
        },
        AtTheEnd::skipped);
  });
}

void TextInserter::decide(const QString& dictated, bool copyOnly, bool restoreClipboard,
                          const InsertionAppRules& appRules, bool secureInput, bool trusted, const FocusedField& field,
                          Finish finish) {
  std::shared_ptr<platform::AccessibleElement> focused = field.element;
  const bool ownerKnown = field.owner && *field.owner > 0;
  // The keys go to the window in front. An application that has just lost the front (the target
  // was brought back a moment ago) may still show its field as focused on the accessibility bus
  // until it hears of the change, so only a field of the application in front counts.
  if (focused) {
    const auto front = services_.windows->frontmostProcess();
    if (front && ownerKnown && *field.owner != *front) focused = nullptr;
  }

  std::optional<platform::TargetApplication> application;
  if (focused && ownerKnown) application = services_.windows->application(*field.owner);
  if (!application) application = services_.windows->activeApplication();
  Target target;
  if (application) {
    target.applicationId = application->applicationId;
    target.isElectron = InsertionHosts::isElectron(application->applicationDirectory);
  }

  const InsertionMethod method =
      copyOnly ? InsertionMethod::copyOnly
               : InsertionMethods::resolved(appRuleMethod(appRules, target.applicationId, services_.applications.get()),
                                            target.applicationId);
  const std::optional<QString> subrole = focused ? field.subrole : std::nullopt;
  const bool terminal = InsertionHosts::isTerminal(target.applicationId);
  QString text = InsertableText::withoutControlCharacters(dictated);
  if (terminal) text = InsertableText::withoutTrailingLineBreaks(text);

  deliver(Paste{.text = text,
                .method = method,
                .target = target,
                .restoreClipboard = restoreClipboard,
                .trusted = trusted,
                .secureInput = secureInput,
                .subrole = subrole,
                .terminal = terminal,
                .focused = focused},
          std::move(finish));
}

void TextInserter::deliver(Paste request, Finish finish) {
  if (request.method == InsertionMethod::type) {
    typeOut(request.text, request.trusted, request.secureInput, request.subrole, request.restoreClipboard, request.terminal,
            std::move(finish));
    return;
  }
  if (request.method != InsertionMethod::copyOnly && request.restoreClipboard && request.secureInput && request.trusted &&
      request.focused) {
    const auto element = request.focused;
    const QString text = request.text;
    const bool terminal = request.terminal;
    onKeysThread<BusInsertion>(
        [text, element, terminal](Keys& keys) { return insertViaAccessibility(keys, text, element, terminal); },
        [this, request = std::move(request), finish = std::move(finish)](BusInsertion outcome) mutable {
                   switch (outcome) {
                     case BusInsertion::inserted:
                       return finish(InsertResult::pasted);
                     case BusInsertion::untouched:
                       return pasteKeepingCopiesAside(std::move(request), std::move(finish));
                     case BusInsertion::unsettled:
                       break;
                   }
                   // The field may get the text yet, or may have lost the user's selection without
                   // getting it: a second insertion could double the text, and none could lose it.
                   // It stays on the clipboard for the user, who sees the field, to paste by hand if
                   // it is not there: the answer a refusing field gets here, never a paste by keys.
                   qCWarning(insertionLog, "The field did not answer the insertion and shows neither the text nor "
                                           "itself as it was: the text is left on the clipboard");
                   leaveOnClipboard(request.text, request.restoreClipboard, true,
                                    [finish] { finish(InsertResult::blockedBySecureInput); });
        },
        AtTheEnd::skipped);
    return;
  }
  pasteKeepingCopiesAside(std::move(request), std::move(finish));
}

void TextInserter::pasteKeepingCopiesAside(Paste request, Finish finish) {
  const bool restoring = request.restoreClipboard && request.method != InsertionMethod::copyOnly;
  const bool shiftInsert = InsertionHosts::pasteShortcut(request.target.applicationId) == PasteShortcut::shiftInsert;
  keepAside({.clipboard = restoring, .selection = restoring && shiftInsert},
            [this, request = std::move(request), finish = std::move(finish)](UsersCopies copies) mutable {
              pasteWithCopiesAside(request, std::move(copies), std::move(finish));
            });
}

void TextInserter::pasteWithCopiesAside(const Paste& request, UsersCopies copies, Finish finish) {
  const QString& text = request.text;
  const bool restoring = request.restoreClipboard && request.method != InsertionMethod::copyOnly;
  const bool keysGoOut = request.method != InsertionMethod::copyOnly && request.trusted &&
                         TextInsertionRules::allowsSyntheticPaste(request.secureInput, request.subrole);
  if (copies.lost && keysGoOut) {
    // The user's copy could not be read (its owner did not answer, or it is too large to keep): a
    // paste would replace it for good. Typed, the text leaves the clipboard as it is, and the
    // restore still due goes on as if this insertion had not come.
    qCWarning(insertionLog, "The user's copy could not be read: the text is typed, leaving the clipboard as it is");
    if (copies.earlier) pending_ = std::move(copies.earlier);
    typeOut(text, request.trusted, request.secureInput, request.subrole, request.restoreClipboard, request.terminal,
            std::move(finish));
    return;
  }
  if (copies.lost) qCWarning(insertionLog, "The user's copy could not be read: it does not come back after this text");
  PendingRestore restore;
  if (restoring) {
    // Of several quick insertions, the copy saved before the first is the one that goes back.
    if (copies.clipboard) restore.clipboard = SavedCopy{std::move(*copies.clipboard), 0};
    if (copies.earlier) restore.primarySelection = std::move(copies.earlier->primarySelection);
  }
  services_.pasteboard->write({markedText(text)});
  if (restore.clipboard) restore.clipboard->changeCount = services_.pasteboard->changeCount();

  if (request.method == InsertionMethod::copyOnly) return finish(InsertResult::copiedOnly);
  // Every way out below that leaves the text undelivered leaves it for the user's own paste.
  if (!request.trusted) {
    keepForManualPaste(std::move(restore));
    return finish(InsertResult::copiedOnly);
  }
  if (request.secureInput) {
    keepForManualPaste(std::move(restore));
    if (request.restoreClipboard || !request.focused) return finish(InsertResult::blockedBySecureInput);
    const auto element = request.focused;
    const bool terminal = request.terminal;
    // The text is on the clipboard already: whatever the field does with it, nothing else is
    // inserted, and only a field that holds it counts as done.
    onKeysThread<BusInsertion>(
        [text, element, terminal](Keys& keys) { return insertViaAccessibility(keys, text, element, terminal); },
        [finish = std::move(finish)](BusInsertion outcome) {
          finish(outcome == BusInsertion::inserted ? InsertResult::pasted : InsertResult::blockedBySecureInput);
        },
        AtTheEnd::skipped);
    return;
  }
  if (request.subrole == TextInsertionRules::secureTextFieldSubrole) {
    keepForManualPaste(std::move(restore));
    return finish(InsertResult::blockedBySecureInput);
  }

  std::vector<std::pair<quint16, quint32>> modifiers;
  quint16 keyCode = services_.layout.commandKey(QStringLiteral("v")).value_or(fallbackPasteKeyCode);
  switch (InsertionHosts::pasteShortcut(request.target.applicationId)) {
    case PasteShortcut::controlV:
      modifiers = {{platform::ModifierKeyCodes::control, KeyFlags::control}};
      break;
    case PasteShortcut::controlShiftV:
      modifiers = {{platform::ModifierKeyCodes::control, KeyFlags::control},
                   {platform::ModifierKeyCodes::shift, KeyFlags::shift}};
      break;
    case PasteShortcut::shiftInsert:
      modifiers = {{platform::ModifierKeyCodes::shift, KeyFlags::shift}};
      keyCode = insertKeyCode;
      // These keys paste the primary selection, not the clipboard: the text goes there too, and
      // the user's selection comes back with the clipboard.
      if (platform::Pasteboard* selection = services_.primarySelection.get()) {
        if (restoring && !restore.primarySelection && copies.selection)
          restore.primarySelection = SavedCopy{std::move(*copies.selection), 0};
        selection->write({markedText(text)});
        if (restore.primarySelection) restore.primarySelection->changeCount = selection->changeCount();
      }
      break;
  }

  // The restore is armed only once the keys are out, so that the delay counts from the paste and
  // only what fetches the text after them counts as the paste's.
  std::optional<quint64> ticket;
  if (restoring) ticket = keep(std::move(restore), std::nullopt);
  const int delay =
      static_cast<int>(InsertionHosts::restoreDelay(request.target.applicationId, request.target.isElectron) * 1000);
  const std::stop_token cancellation = typing_.get_token();
  struct KeysOut {
    bool posted = false;
    PasteWatch watch;
  };
  onKeysThread<KeysOut>(
      [modifiers, keyCode, ticket, delay, cancellation](Keys& keys) {
        waitForModifierRelease(keys, cancellation);
        KeysOut out;
        if (ticket) {
          out.watch.ticket = *ticket;
          out.watch.delay = delay;
          out.watch.clipboardBefore = keys.pasteboard->handOuts();
          if (keys.primarySelection) out.watch.selectionBefore = keys.primarySelection->handOuts();
        }
        out.posted = keys.keyboard->post(strokeEvents(modifiers, keyCode, true, false));
        if (out.posted) {
          std::this_thread::sleep_for(pasteKeyPause);
          out.posted = keys.keyboard->post(strokeEvents(modifiers, keyCode, false, true));
        }
        return out;
      },
      [this, finish = std::move(finish), ticket](KeysOut out) {
        if (ticket && out.posted) {
          restoreOnceFetched(std::move(out.watch));
        } else if (ticket && pending_ && pending_->ticket == *ticket) {
          keepForManualPaste(*takePendingRestore());
        }
        finish(out.posted ? InsertResult::pasted : InsertResult::copiedOnly);
      },
      AtTheEnd::run);
}

void TextInserter::typeOut(const QString& text, bool trusted, bool secureInput, const std::optional<QString>& subrole,
                           bool restoreClipboard, bool terminal, Finish finish) {
  if (!trusted) {
    leaveOnClipboard(text, restoreClipboard, false, [finish] { finish(InsertResult::copiedOnly); });
    return;
  }
  if (!TextInsertionRules::allowsSyntheticPaste(secureInput, subrole)) {
    leaveOnClipboard(text, restoreClipboard, false, [finish] { finish(InsertResult::blockedBySecureInput); });
    return;
  }
  auto plan = TypingPlan::steps(text, services_.layout.current().keyStrokes,
                                terminal ? TypingPlan::Destination::terminal : TypingPlan::Destination::application);
  if (plan.empty()) return finish(InsertResult::pasted);

  const std::stop_token cancellation = typing_.get_token();
  onKeysThread<bool>(
      [plan = std::move(plan), cancellation](Keys& keys) {
        waitForModifierRelease(keys, cancellation);
        const platform::BootTimeClock clock;
        bool complete = true;
        bool borrowed = false;
        for (const auto& step : plan) {
          if (cancellation.stop_requested()) {
            complete = false;
            break;
          }
          bool posted = false;
          if (const auto* key = std::get_if<TypingPlan::KeyStep>(&step)) {
            posted = keys.keyboard->post(strokeEvents(strokeModifiers(key->stroke), key->stroke.keyCode, true, true));
          } else {
            borrowed = true;
            posted = keys.keyboard->postCharacter(std::get<TypingPlan::UnicodeStep>(step).character);
          }
          if (!posted) {
            complete = false;
            break;
          }
          clock.sleepFor(TypingPlan::stepSpacingMilliseconds / 1000.0, cancellation);
        }
        if (borrowed) keys.keyboard->finishCharacters();
        return complete;
      },
      [this, finish = std::move(finish), text, restoreClipboard](bool complete) {
        if (complete) return finish(InsertResult::pasted);
        leaveOnClipboard(text, restoreClipboard, false, [finish] { finish(InsertResult::copiedOnly); });
      },
      AtTheEnd::run);
}

void TextInserter::replaceTextBeforeCaret(const QString& insertedText, const QString& dictatedReplacement,
                                          std::function<void(ReplaceResult)> done) {
  // The text before the caret is what an insertion put there, so it was cleaned the same way.
  const QString existing = InsertableText::withoutControlCharacters(insertedText);
  const QString replacement = InsertableText::withoutControlCharacters(dictatedReplacement);
  // In turn with the insertions: one asked for before has posted its keys by the time this runs,
  // and the keys' thread runs them before these calls, so the field holds that text when it is read.
  enqueueStep({.run =
                   [this, existing, replacement, done = std::move(done)](Finish finish) {
                     onKeysThread<ReplaceResult>(
                         [existing, replacement](Keys& keys) {
                           return replaceThroughAccessibility(keys, existing, replacement);
                         },
                         [done, finish](ReplaceResult result) {
                           // The step has no promise: what it ends with is not read.
                           finish(InsertResult::pasted);
                           done(result);
                         },
                         // The inserter is going: no application is asked anything any more.
                         AtTheEnd::skipped);
                   },
               .promise = nullptr});
}

TextInserter::ReplaceResult TextInserter::replaceThroughAccessibility(Keys& keys, const QString& existing,
                                                                      const QString& replacement) {
  if (!keys.accessibility->isTrusted() || existing.isEmpty()) return ReplaceResult::unsupported;
  if (existing == replacement) return ReplaceResult::replaced;
  const auto element = keys.accessibility->focusedElement();
  if (!element || element->isWebContent()) return ReplaceResult::unsupported;
  std::optional<QString> applicationId;
  if (const auto pid = element->processId(); pid && *pid > 0) {
    if (const auto application = keys.windows->application(*pid)) applicationId = application->applicationId;
  }
  if (InsertionHosts::isTerminal(applicationId)) return ReplaceResult::unsupported;

  const auto range = element->selectedRange();
  const auto value = element->value();
  if (!range || !value) return ReplaceResult::unsupported;
  const qsizetype caret = range->location;
  const qsizetype length = existing.size();
  if (caret < length || value->size() < caret) return ReplaceResult::mismatch;
  if (value->mid(caret - length, length) != existing) return ReplaceResult::mismatch;

  const TextRange replaced{caret - length, length};
  // What the field holds decides, whatever the writes answered: a field may report a failure after
  // it took the text, or not answer in time and take it all the same. A caller told "unsupported"
  // then may put the replacement in another way, a second time. An application answers one
  // connection's calls in order, so this read comes after whatever it did with the writes.
  const auto outcome = [&]() {
    const auto after = element->value();
    switch (TextInsertionRules::landingOfWrite(*value, replaced, replacement, after)) {
      case WriteLanding::landed:
        return ReplaceResult::replaced;
      case WriteLanding::untouched:
        // The caret goes back where the user left it, before a selection that may have been set.
        element->setSelectedRange(*range);
        return ReplaceResult::unsupported;
      case WriteLanding::unsettled:
        break;
    }
    // Changed another way (part of the replacement, or the user's own typing): what is there stays.
    // Unreadable: nothing more is written into a field nobody can see.
    return after ? ReplaceResult::mismatch : ReplaceResult::unconfirmed;
  };
  // The inserter has gone while the field was read: nobody takes the answer, and the field stays
  // as it is rather than half replaced.
  if (keys.isClosing()) return ReplaceResult::unsupported;
  // A selection that was not set, or may not have been, is no place to write: the text could go
  // over another part of the field.
  if (element->setSelectedRange(replaced) != platform::FieldWrite::written) return outcome();
  element->setSelectedText(replacement);
  return outcome();
}

}  // namespace pellumar
