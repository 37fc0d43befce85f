#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <vector>

#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/platform/insertion/KeyboardLayout.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/insertion/TargetWindow.h"

namespace pellumar {

class SerialDispatchQueue;

// The desktop services the inserter works through; they outlive it.
struct TextInserterServices {
  platform::Pasteboard& pasteboard;
  platform::KeyboardSynth& keyboard;
  platform::KeyboardLayout& layout;
  platform::AccessibilityInsertion& accessibility;
  platform::TargetWindow& windows;
};

// Puts a finished dictation into the focused application: by pasting it with the user's
// clipboard put back afterwards, by typing it, or through the accessibility interface. Lives on
// the main thread. Keys are posted on a thread of its own, so a long text never holds the main
// thread and a cancel stops the typing between two characters.
class TextInserter : public QObject {
 public:
  enum class InsertResult { pasted, copiedOnly, blockedBySecureInput };
  enum class ReplaceResult { replaced, unsupported, mismatch };

  struct PasteboardSnapshot {
    qint64 changeCount = 0;
    std::vector<platform::Pasteboard::Item> items;
    // A password manager's copy. Its items are kept so that it is put back as it was, with the
    // markers that keep clipboard histories from recording it.
    bool isConcealed = false;
    friend bool operator==(const PasteboardSnapshot&, const PasteboardSnapshot&) = default;
  };

  static const std::set<QString>& concealedPasteboardTypes();

  explicit TextInserter(TextInserterServices services, QObject* parent = nullptr);
  ~TextInserter() override;

  // The future finishes on the main thread once the keys were posted (at once when none are).
  QFuture<InsertResult> insert(const QString& text, bool copyOnly, bool restoreClipboard,
                               const InsertionAppRules& appRules);
  // Stops a typing run between two keys; what was typed stays, and the whole text goes to the
  // clipboard as after any typing that did not finish.
  void cancelTyping();
  ReplaceResult replaceTextBeforeCaret(const QString& existing, const QString& replacement);
  bool hasPendingRestore() const { return pending_.has_value(); }

  static PasteboardSnapshot capturePasteboard(const platform::Pasteboard& pasteboard);
  static void restorePasteboard(const PasteboardSnapshot& snapshot, platform::Pasteboard& pasteboard,
                                qint64 ifUnchangedSince);

 private:
  struct PendingRestore {
    PasteboardSnapshot snapshot;
    qint64 changeCount = 0;
    quint64 ticket = 0;
    QObject* timer = nullptr;  // none while the paste keys are still on their way
  };
  struct Target {
    std::optional<QString> applicationId;
    bool isElectron = false;
  };

  QFuture<InsertResult> typeOut(const QString& text, bool trusted, bool secureInput,
                                const std::optional<QString>& subrole, bool restoreClipboard, const Target& target);
  bool insertViaAccessibility(const QString& text, const std::shared_ptr<platform::AccessibleElement>& element,
                              bool isTerminalHost);
  std::optional<PasteboardSnapshot> takePendingSnapshot();
  void copyForUser(const QString& text, bool restoreClipboard, const Target& target);
  void scheduleRestore(PasteboardSnapshot snapshot, qint64 changeCount, double delaySeconds);
  void armRestore(quint64 ticket, double delaySeconds);
  void waitForModifierRelease(std::stop_token cancellation);

  TextInserterServices services_;
  std::optional<PendingRestore> pending_;
  quint64 nextTicket_ = 0;
  std::stop_source typing_;
  std::unique_ptr<SerialDispatchQueue> keys_;
};

}  // namespace pellumar
