#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "pellumar/core/insertion/DictationDestination.h"

namespace pellumar {

// What the user said about the text they selected (*make this shorter*, *translate it into
// German*), when what they said is such an instruction rather than words to insert. Forced, by the
// edit-selection action, almost anything said is the instruction; parsed, in a prose field with
// text selected, only a short command that opens with an editing verb is. Pure; safe from any
// thread.
class VoiceEditInstruction {
 public:
  // What the instruction asks for; it chooses a rule edit, the model's wording and the checks.
  enum class Kind {
    shorter,
    bullets,
    numbered,
    grammar,
    professional,
    casual,
    lowercase,
    uppercase,
    titleCase,
    translate,
    other
  };

  explicit VoiceEditInstruction(QString text) : text_(std::move(text)) {}

  // The instruction for this dictation, or none when what was said is dictation: none for an
  // empty selection; forced, `forced(transcript)`; in a prose field, `parse(transcript)`; in any
  // other field, none.
  static std::optional<VoiceEditInstruction> resolve(const QString& transcript, const QString& selectedText,
                                                     DictationDestination destination, bool forced);
  // An instruction only for speech that reads as an edit command: an editing verb first, at most
  // 16 words, and not one of the everyday openings «make sure», «turn left», «change of plans».
  static std::optional<VoiceEditInstruction> parse(const QString& transcript);
  // Any usable speech as the instruction; none for nothing or a bare politeness word.
  static std::optional<VoiceEditInstruction> forced(const QString& transcript);
  // The 29 editing verbs that may open a parsed instruction.
  static const QSet<QString>& verbs();

  // As spoken, without surrounding white space, end punctuation and politeness prefixes.
  const QString& text() const { return text_; }
  // Worked out from the text on every read.
  Kind kind() const;
  // The edit of `selection` when rules alone can make it (a recognised list as bullet or numbered
  // lines, letter case); none otherwise.
  std::optional<QString> ruleEdit(const QString& selection) const;

  friend bool operator==(const VoiceEditInstruction&, const VoiceEditInstruction&) = default;

 private:
  QString text_;
};

namespace VoiceEditInstructionKinds {
// The case's name, for logs and test output.
QString toString(VoiceEditInstruction::Kind kind);
}  // namespace VoiceEditInstructionKinds

// Every word's first letter upper-cased and the rest lower-cased; words are runs of characters
// that are not white space.
QString titleCased(const QString& text);

}  // namespace pellumar
