#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "flow/dictation/target/DictationTargetApplication.h"
#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/runtime/insertion/TextInserter.h"

namespace pellumar::app {

// The application the dictation types into, as the finish of a dictation reaches it: inserting
// the live preview's text before the decode and replacing it by the finished text afterwards.
// Main thread; the answers that take time come later on the main thread.
class DictationTextTarget {
 public:
  virtual ~DictationTextTarget() = default;

  virtual std::optional<DictationTargetApplication> frontmostApplication() const = 0;
  virtual bool isAccessibilityTrusted() const = 0;
  virtual bool isSecureInputEnabled() const = 0;
  virtual void insert(const QString& text, bool copyOnly, bool restoreClipboard, const InsertionAppRules& appRules,
                      std::function<void(TextInserter::InsertResult)> done) = 0;
  // Brings the dictation's target application to the front (at most 1.5 s); false for an unknown
  // target or one that did not come.
  virtual void focusDictationTarget(std::optional<qint64> processIdentifier, bool forceActivation,
                                    std::function<void(bool activated)> done) = 0;
  // Replaces the text just before the caret through the accessibility bus, which waits on the
  // target: `done` gets the answer later on the main thread.
  virtual void replaceTextBeforeCaret(const QString& existing, const QString& replacement,
                                      std::function<void(TextInserter::ReplaceResult)> done) = 0;

  // Whether the text can go to the target in front now. A dictation that never knew its target
  // does not type into whatever happens to be in front.
  static bool targetIsFrontmost(const std::optional<qint64>& target,
                                const std::optional<DictationTargetApplication>& frontmost) {
    return target && frontmost && frontmost->processIdentifier && *frontmost->processIdentifier == *target;
  }
};

}  // namespace pellumar::app
