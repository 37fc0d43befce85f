#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "flow/dictation/target/DictationTextTarget.h"

namespace pellumar::app::testing {

// The target application as a test sets it up: who is in front, whether typing is allowed, and
// what inserting and replacing answer. Insertions and replacements are kept in order.
class ScriptedTextTarget final : public DictationTextTarget {
 public:
  std::optional<DictationTargetApplication> frontmostApplication() const override { return frontmost; }
  bool isAccessibilityTrusted() const override { return trusted; }
  bool isSecureInputEnabled() const override {
    ++secureInputChecks;
    return secureInput;
  }
  void insert(const QString& text, bool, bool, const InsertionAppRules&,
              std::function<void(TextInserter::InsertResult)> done) override {
    insertions.push_back(text);
    done(insertResult);
  }
  void focusDictationTarget(std::optional<qint64> processIdentifier, bool,
                            std::function<void(bool)> done) override {
    focusRequests.push_back(processIdentifier);
    done(processIdentifier.has_value() && activates);
  }
  // Answers later on the main thread, as the accessibility bus's answer comes: a caller that took
  // the answer at once would find none.
  void replaceTextBeforeCaret(const QString& existing, const QString& replacement,
                              std::function<void(TextInserter::ReplaceResult)> done) override {
    replacements.emplace_back(existing, replacement);
    QMetaObject::invokeMethod(
        &answers_, [done = std::move(done), result = replaceResult] { done(result); }, Qt::QueuedConnection);
  }

  // An application with this process in front.
  static DictationTargetApplication application(qint64 processIdentifier) {
    return DictationTargetApplication{processIdentifier, QStringLiteral("org.example.editor"), QStringLiteral("Editor")};
  }

  std::optional<DictationTargetApplication> frontmost;
  bool trusted = true;
  bool secureInput = false;
  mutable int secureInputChecks = 0;
  bool activates = true;
  TextInserter::InsertResult insertResult = TextInserter::InsertResult::pasted;
  TextInserter::ReplaceResult replaceResult = TextInserter::ReplaceResult::replaced;
  std::vector<QString> insertions;
  std::vector<std::optional<qint64>> focusRequests;
  std::vector<std::pair<QString, QString>> replacements;

 private:
  // What the posted answers run in: gone with the target, so that none comes after it.
  QObject answers_;
};

}  // namespace pellumar::app::testing
