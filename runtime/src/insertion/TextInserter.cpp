#include "pellumar/runtime/insertion/TextInserter.h"

#include <QPromise>
#include <QTimer>
#include <chrono>
#include <thread>

#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/insertion/InsertionHosts.h"
#include "pellumar/core/insertion/TextInsertionRules.h"
#include "pellumar/core/insertion/TypingPlan.h"
#include "pellumar/platform/time/BootTimeClock.h"

namespace pellumar {

namespace {

namespace KeyFlags = platform::KeyFlags;
using platform::SyntheticKeyEvent;
using Item = platform::Pasteboard::Item;

const QString plainText = QStringLiteral("text/plain");
// Linux clipboard managers leave out a copy that carries this hint.
const QString passwordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
const QByteArray secretHint = QByteArrayLiteral("secret");

constexpr double modifierWaitSeconds = 0.25;
constexpr auto modifierPoll = std::chrono::milliseconds(10);
constexpr auto pasteKeyPause = std::chrono::milliseconds(15);
constexpr quint16 fallbackPasteKeyCode = 9;
constexpr quint16 insertKeyCode = 114;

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

const std::set<QString>& TextInserter::concealedPasteboardTypes() {
  static const std::set<QString> types = {QStringLiteral("org.nspasteboard.ConcealedType"),
                                          QStringLiteral("org.nspasteboard.TransientType")};
  return types;
}

TextInserter::TextInserter(TextInserterServices services, QObject* parent)
    : QObject(parent), services_(services), keys_(std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.typing"))) {}

TextInserter::~TextInserter() {
  typing_.request_stop();
  keys_.reset();
}

void TextInserter::cancelTyping() {
  typing_.request_stop();
  typing_ = std::stop_source();
}

TextInserter::PasteboardSnapshot TextInserter::capturePasteboard(const platform::Pasteboard& pasteboard) {
  PasteboardSnapshot snapshot;
  for (auto item : pasteboard.items()) {
    std::erase_if(item, [](const auto& entry) { return entry.second.isNull(); });
    if (item.empty()) continue;
    if (isConcealedItem(item)) snapshot.isConcealed = true;
    snapshot.items.push_back(std::move(item));
  }
  snapshot.changeCount = pasteboard.changeCount();
  return snapshot;
}

void TextInserter::restorePasteboard(const PasteboardSnapshot& snapshot, platform::Pasteboard& pasteboard,
                                     qint64 ifUnchangedSince) {
  // Somebody copied after the insertion: the newer contents win.
  if (pasteboard.changeCount() != ifUnchangedSince) return;
  // A concealed copy goes back with its own markers, so it stays out of clipboard histories.
  pasteboard.write(snapshot.items);
}

std::optional<TextInserter::PasteboardSnapshot> TextInserter::takePendingSnapshot() {
  if (!pending_) return std::nullopt;
  delete pending_->timer;
  auto snapshot = std::move(pending_->snapshot);
  pending_.reset();
  return snapshot;
}

void TextInserter::scheduleRestore(PasteboardSnapshot snapshot, qint64 changeCount, double delaySeconds) {
  takePendingSnapshot();
  pending_ = PendingRestore{std::move(snapshot), changeCount, ++nextTicket_, nullptr};
  armRestore(pending_->ticket, delaySeconds);
}

void TextInserter::armRestore(quint64 ticket, double delaySeconds) {
  if (!pending_ || pending_->ticket != ticket) return;  // a later insertion took the snapshot over
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, ticket] {
    if (!pending_ || pending_->ticket != ticket) return;
    auto restore = std::move(*pending_);
    pending_.reset();
    restore.timer->deleteLater();
    restorePasteboard(restore.snapshot, services_.pasteboard, restore.changeCount);
  });
  pending_->timer = timer;
  timer->start(static_cast<int>(delaySeconds * 1000));
}

void TextInserter::copyForUser(const QString& text, bool restoreClipboard, const Target& target) {
  auto snapshot = takePendingSnapshot();
  if (restoreClipboard && !snapshot) snapshot = capturePasteboard(services_.pasteboard);
  services_.pasteboard.write({Item{{plainText, text.toUtf8()}}});
  if (restoreClipboard && snapshot) {
    scheduleRestore(std::move(*snapshot), services_.pasteboard.changeCount(),
                    InsertionHosts::restoreDelay(target.applicationId, target.isElectron));
  }
}

void TextInserter::waitForModifierRelease(std::stop_token cancellation) {
  constexpr quint32 awaited = KeyFlags::shift | KeyFlags::control | KeyFlags::option;
  if (!(services_.keyboard.heldModifiers() & awaited)) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(modifierWaitSeconds);
  const platform::BootTimeClock clock;
  while (services_.keyboard.heldModifiers() & awaited) {
    if (std::chrono::steady_clock::now() >= deadline || cancellation.stop_requested()) return;
    clock.sleepFor(std::chrono::duration<double>(modifierPoll).count(), cancellation);
  }
}

bool TextInserter::insertViaAccessibility(const QString& text, const std::shared_ptr<platform::AccessibleElement>& element,
                                          bool isTerminalHost) {
  if (!element || !services_.accessibility.isTrusted()) return false;
  if (!TextInsertionRules::allowsAccessibilityInsertion(element->role(), element->subrole(), element->isWebContent(),
                                                        isTerminalHost)) {
    return false;
  }
  const auto beforeValue = element->value();
  const auto beforeRange = element->selectedRange();
  if (!element->setSelectedText(text)) return false;
  return TextInsertionRules::didAccessibilityInsertionTakeEffect(text, beforeValue, beforeRange, element->value(),
                                                                 element->selectedRange());
}

QFuture<TextInserter::InsertResult> TextInserter::insert(const QString& text, bool copyOnly, bool restoreClipboard,
                                                         const InsertionAppRules& appRules) {
  const bool secureInput = services_.keyboard.isSecureInputEnabled();
  const bool trusted = !services_.keyboard.unavailableReason().has_value();
  std::shared_ptr<platform::AccessibleElement> focused;
  if (trusted && services_.accessibility.isTrusted()) focused = services_.accessibility.focusedElement();
  // The keys go to the window in front. An application that has just lost the front (the target
  // was brought back a moment ago) may still show its field as focused on the accessibility bus
  // until it hears of the change, so only a field of the application in front counts.
  if (focused) {
    const auto front = services_.windows.frontmostProcess();
    const auto owner = focused->processId();
    if (front && owner && *owner > 0 && *owner != *front) focused = nullptr;
  }

  std::optional<platform::TargetApplication> application;
  if (focused) {
    if (const auto pid = focused->processId(); pid && *pid > 0) application = services_.windows.application(*pid);
  }
  if (!application) application = services_.windows.activeApplication();
  Target target;
  if (application) {
    target.applicationId = application->applicationId;
    target.isElectron = InsertionHosts::isElectron(application->applicationDirectory);
  }

  const InsertionMethod method =
      copyOnly ? InsertionMethod::copyOnly
               : InsertionMethods::resolved(appRules.method(target.applicationId), target.applicationId);
  const std::optional<QString> subrole = focused ? focused->subrole() : std::nullopt;
  const bool terminal = InsertionHosts::isTerminal(target.applicationId);

  if (method == InsertionMethod::type) return typeOut(text, trusted, secureInput, subrole, restoreClipboard, target);

  if (method != InsertionMethod::copyOnly && restoreClipboard && secureInput && trusted &&
      insertViaAccessibility(text, focused, terminal)) {
    return QtFuture::makeReadyFuture(InsertResult::pasted);
  }

  auto setAside = takePendingSnapshot();
  std::optional<PasteboardSnapshot> snapshot;
  if (restoreClipboard && method != InsertionMethod::copyOnly) {
    snapshot = setAside ? std::move(setAside) : capturePasteboard(services_.pasteboard);
  }
  services_.pasteboard.write({Item{{plainText, text.toUtf8()},
                                   {QStringLiteral("org.nspasteboard.TransientType"), QByteArray("")},
                                   {QStringLiteral("org.nspasteboard.ConcealedType"), QByteArray("")},
                                   {QStringLiteral("org.nspasteboard.AutoGeneratedType"), QByteArray("")},
                                   {passwordManagerHint, secretHint}}});
  const qint64 written = services_.pasteboard.changeCount();
  const double delay = InsertionHosts::restoreDelay(target.applicationId, target.isElectron);
  // Every way out below that leaves the text undelivered still gives the user's copy back.
  const auto giveBack = [&] {
    if (snapshot) scheduleRestore(std::move(*snapshot), written, delay);
  };

  if (method == InsertionMethod::copyOnly) return QtFuture::makeReadyFuture(InsertResult::copiedOnly);
  if (!trusted) {
    giveBack();
    return QtFuture::makeReadyFuture(InsertResult::copiedOnly);
  }
  if (secureInput) {
    const bool set = !restoreClipboard && insertViaAccessibility(text, focused, terminal);
    giveBack();
    return QtFuture::makeReadyFuture(set ? InsertResult::pasted : InsertResult::blockedBySecureInput);
  }
  if (subrole == TextInsertionRules::secureTextFieldSubrole) {
    giveBack();
    return QtFuture::makeReadyFuture(InsertResult::blockedBySecureInput);
  }

  std::vector<std::pair<quint16, quint32>> modifiers;
  quint16 keyCode = services_.layout.commandKey(QStringLiteral("v")).value_or(fallbackPasteKeyCode);
  switch (InsertionHosts::pasteShortcut(target.applicationId)) {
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
      break;
  }

  // The restore is armed only once the keys are out, so that the delay counts from the paste.
  std::optional<quint64> ticket;
  if (snapshot) {
    pending_ = PendingRestore{std::move(*snapshot), written, ++nextTicket_, nullptr};
    ticket = pending_->ticket;
  }
  auto promise = std::make_shared<QPromise<InsertResult>>();
  promise->start();
  auto future = promise->future();
  const std::stop_token cancellation = typing_.get_token();
  keys_->post([this, promise, modifiers, keyCode, ticket, delay, cancellation] {
    waitForModifierRelease(cancellation);
    bool posted = services_.keyboard.post(strokeEvents(modifiers, keyCode, true, false));
    if (posted) {
      std::this_thread::sleep_for(pasteKeyPause);
      posted = services_.keyboard.post(strokeEvents(modifiers, keyCode, false, true));
    }
    QMetaObject::invokeMethod(
        this,
        [this, promise, posted, ticket, delay] {
          if (ticket) armRestore(*ticket, delay);
          promise->addResult(posted ? InsertResult::pasted : InsertResult::copiedOnly);
          promise->finish();
        },
        Qt::QueuedConnection);
  });
  return future;
}

QFuture<TextInserter::InsertResult> TextInserter::typeOut(const QString& text, bool trusted, bool secureInput,
                                                          const std::optional<QString>& subrole, bool restoreClipboard,
                                                          const Target& target) {
  if (!trusted) {
    copyForUser(text, restoreClipboard, target);
    return QtFuture::makeReadyFuture(InsertResult::copiedOnly);
  }
  if (!TextInsertionRules::allowsSyntheticPaste(secureInput, subrole)) {
    copyForUser(text, restoreClipboard, target);
    return QtFuture::makeReadyFuture(InsertResult::blockedBySecureInput);
  }
  auto plan = TypingPlan::steps(text, services_.layout.current().keyStrokes);
  if (plan.empty()) return QtFuture::makeReadyFuture(InsertResult::pasted);

  auto promise = std::make_shared<QPromise<InsertResult>>();
  promise->start();
  auto future = promise->future();
  const std::stop_token cancellation = typing_.get_token();
  keys_->post([this, promise, plan = std::move(plan), cancellation, text, restoreClipboard, target] {
    waitForModifierRelease(cancellation);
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
        posted = services_.keyboard.post(strokeEvents(strokeModifiers(key->stroke), key->stroke.keyCode, true, true));
      } else {
        borrowed = true;
        posted = services_.keyboard.postCharacter(std::get<TypingPlan::UnicodeStep>(step).character);
      }
      if (!posted) {
        complete = false;
        break;
      }
      clock.sleepFor(TypingPlan::stepSpacingMilliseconds / 1000.0, cancellation);
    }
    if (borrowed) services_.keyboard.finishCharacters();
    QMetaObject::invokeMethod(
        this,
        [this, promise, complete, text, restoreClipboard, target] {
          if (!complete) copyForUser(text, restoreClipboard, target);
          promise->addResult(complete ? InsertResult::pasted : InsertResult::copiedOnly);
          promise->finish();
        },
        Qt::QueuedConnection);
  });
  return future;
}

TextInserter::ReplaceResult TextInserter::replaceTextBeforeCaret(const QString& existing, const QString& replacement) {
  if (!services_.accessibility.isTrusted() || existing.isEmpty()) return ReplaceResult::unsupported;
  if (existing == replacement) return ReplaceResult::replaced;
  const auto element = services_.accessibility.focusedElement();
  if (!element || element->isWebContent()) return ReplaceResult::unsupported;
  std::optional<QString> applicationId;
  if (const auto pid = element->processId(); pid && *pid > 0) {
    if (const auto application = services_.windows.application(*pid)) applicationId = application->applicationId;
  }
  if (InsertionHosts::isTerminal(applicationId)) return ReplaceResult::unsupported;

  const auto range = element->selectedRange();
  const auto value = element->value();
  if (!range || !value) return ReplaceResult::unsupported;
  const qsizetype caret = range->location;
  const qsizetype length = existing.size();
  if (caret < length || value->size() < caret) return ReplaceResult::mismatch;
  if (value->mid(caret - length, length) != existing) return ReplaceResult::mismatch;

  const qsizetype start = caret - length;
  // A field may report a failure after it took the text: what it holds decides, so that the
  // caller never types the replacement a second time.
  const auto outcome = [&]() {
    const auto after = element->value();
    if (TextInsertionRules::didAccessibilityReplacementTakeEffect(*value, start, length, replacement, after)) {
      return ReplaceResult::replaced;
    }
    if (after && *after != *value) return ReplaceResult::mismatch;
    element->setSelectedRange(*range);
    return ReplaceResult::unsupported;
  };
  if (!element->setSelectedRange({start, length})) return outcome();
  element->setSelectedText(replacement);
  return outcome();
}

}  // namespace pellumar
