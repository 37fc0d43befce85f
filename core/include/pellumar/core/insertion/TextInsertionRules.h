#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// A range of text in UTF-16 code units, as a field reports its selection.
struct TextRange {
  qsizetype location = 0;
  qsizetype length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The decisions of the text inserter, as pure functions of what it read.
namespace TextInsertionRules {

// The subrole of a password field.
inline const QString secureTextFieldSubrole = QStringLiteral("AXSecureTextField");

// Synthetic paste keys are sent only when no secure entry is on and the field is no password field.
bool allowsSyntheticPaste(bool secureInputEnabled, const std::optional<QString>& focusedSubrole);

// Text is set through the accessibility interface only in a native text area, or a text field or
// combo box that has a subrole other than a password field's; never into web content or a terminal.
bool allowsAccessibilityInsertion(const std::optional<QString>& role, const std::optional<QString>& subrole,
                                  bool isWebContent, bool isTerminalHost);

// A field that accepted the text but changed neither its value nor its selection ignored it.
bool didAccessibilityInsertionTakeEffect(const QString& insertedText, const std::optional<QString>& beforeValue,
                                         const std::optional<TextRange>& beforeRange,
                                         const std::optional<QString>& afterValue,
                                         const std::optional<TextRange>& afterRange);

// Whether `afterText` is `beforeText` with the `existingLength` code units at `start` replaced.
bool didAccessibilityReplacementTakeEffect(const QString& beforeText, qsizetype start, qsizetype existingLength,
                                           const QString& replacement, const std::optional<QString>& afterText);

// What a field read again shows of a write through the accessibility bus whose answer did not
// come: the text went in where it was meant to, the field is as it was, or anything else (the
// field could not be read, part of the write took effect, or the field changed another way).
enum class WriteLanding { landed, untouched, unsettled };

// Decides by `afterValue` alone: `replaced` (of `beforeValue`) by `text` is landed, `beforeValue`
// unchanged is untouched (for a text that equals what it replaces, landed wins: either way the
// field holds it).
WriteLanding landingOfWrite(const QString& beforeValue, TextRange replaced, const QString& text,
                            const std::optional<QString>& afterValue);

// Paste only into the application the text is meant for, when one is known.
bool shouldPaste(std::optional<qint64> frontmostProcess, std::optional<qint64> originalTarget);

}  // namespace TextInsertionRules

}  // namespace pellumar
