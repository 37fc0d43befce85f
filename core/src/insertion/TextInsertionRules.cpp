#include "pellumar/core/insertion/TextInsertionRules.h"

namespace pellumar::TextInsertionRules {

bool allowsSyntheticPaste(bool secureInputEnabled, const std::optional<QString>& focusedSubrole) {
  return !secureInputEnabled && focusedSubrole != secureTextFieldSubrole;
}

bool allowsAccessibilityInsertion(const std::optional<QString>& role, const std::optional<QString>& subrole,
                                  bool isWebContent, bool isTerminalHost) {
  if (subrole == secureTextFieldSubrole || isWebContent || isTerminalHost || !role) return false;
  if (*role == QLatin1String("AXTextArea")) return true;
  if (*role == QLatin1String("AXTextField") || *role == QLatin1String("AXComboBox")) return subrole.has_value();
  return false;
}

bool didAccessibilityInsertionTakeEffect(const QString& insertedText, const std::optional<QString>& beforeValue,
                                         const std::optional<TextRange>& beforeRange,
                                         const std::optional<QString>& afterValue,
                                         const std::optional<TextRange>& afterRange) {
  if (insertedText.isEmpty()) return true;
  if (beforeValue && afterValue && *beforeValue != *afterValue) return true;
  return beforeRange && afterRange && *beforeRange != *afterRange;
}

bool didAccessibilityReplacementTakeEffect(const QString& beforeText, qsizetype start, qsizetype existingLength,
                                           const QString& replacement, const std::optional<QString>& afterText) {
  if (!afterText || start < 0 || existingLength < 0 || start + existingLength > beforeText.size()) return false;
  return *afterText == beforeText.left(start) + replacement + beforeText.mid(start + existingLength);
}

WriteLanding landingOfWrite(const QString& beforeValue, TextRange replaced, const QString& text,
                            const std::optional<QString>& afterValue) {
  if (!afterValue) return WriteLanding::unsettled;
  if (didAccessibilityReplacementTakeEffect(beforeValue, replaced.location, replaced.length, text, afterValue))
    return WriteLanding::landed;
  return *afterValue == beforeValue ? WriteLanding::untouched : WriteLanding::unsettled;
}

bool shouldPaste(std::optional<qint64> frontmostProcess, std::optional<qint64> originalTarget) {
  if (!originalTarget) return true;
  return frontmostProcess && *frontmostProcess == *originalTarget;
}

}  // namespace pellumar::TextInsertionRules
