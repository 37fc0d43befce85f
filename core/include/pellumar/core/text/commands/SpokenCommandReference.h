#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The short reference of spoken commands that the Formatting settings show: one group per command
// category, each with a few rows of what to say and what gets written. It summarises the command
// catalogue rather than listing it; only the number of emoji names comes from the catalogue.
namespace pellumar {

// One line of the reference. `category` is the raw value of the command category the row belongs
// to ("punctuation", "symbols", "pairs", "structure", "emoji", "escape").
struct LocalVoiceCommandReferenceRow {
  LocalVoiceCommandReferenceRow(QStringList phrases, QString output, std::optional<QString> note, QString category);

  // The category's raw value directly followed by the phrases joined with "|"; unique in the reference.
  QString id;
  QStringList phrases;
  // What gets written, or a short description of it.
  QString output;
  // Shown under the row.
  std::optional<QString> note;
  QString category;

  friend bool operator==(const LocalVoiceCommandReferenceRow&, const LocalVoiceCommandReferenceRow&) = default;
};

struct LocalVoiceCommandReferenceGroup {
  QString category;
  QList<LocalVoiceCommandReferenceRow> rows;

  const QString& id() const { return category; }

  friend bool operator==(const LocalVoiceCommandReferenceGroup&, const LocalVoiceCommandReferenceGroup&) = default;
};

namespace SpokenCommandReference {

// The number of English emoji commands in the catalogue; the reference names four of them and
// counts the rest.
inline constexpr int englishEmojiCommandCount = 156;

// Six groups in category order: punctuation, symbols, pairs, structure, emoji, escape. The last
// emoji row counts `emojiCommandCount` less the four it shows, never below zero.
QList<LocalVoiceCommandReferenceGroup> referenceGroups(int emojiCommandCount = englishEmojiCommandCount);

}  // namespace SpokenCommandReference

}  // namespace pellumar
