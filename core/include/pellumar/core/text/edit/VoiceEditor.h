#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

#include "pellumar/core/text/edit/VoiceEditInstruction.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"

namespace pellumar {

class AsyncDeadline;

// How one spoken edit of a selection ended. Only `edited` changes the user's document; every other
// case puts the selection back as it was and tells the user why.
struct VoiceEditOutcome {
  enum class Kind { edited, unchanged, unavailable, rejected };

  Kind kind = Kind::rejected;
  // The text to insert over the selection; empty unless `edited`.
  QString editedText;

  static VoiceEditOutcome edited(QString text) { return {Kind::edited, std::move(text)}; }
  static VoiceEditOutcome unchanged() { return {Kind::unchanged, {}}; }
  static VoiceEditOutcome unavailable() { return {Kind::unavailable, {}}; }
  static VoiceEditOutcome rejected() { return {Kind::rejected, {}}; }

  friend bool operator==(const VoiceEditOutcome&, const VoiceEditOutcome&) = default;
};

// An outcome with what it was decided on: the cleaned model answer or the rule result; none when
// no answer was obtained.
struct VoiceEditResult {
  VoiceEditOutcome outcome;
  std::optional<QString> candidate;

  friend bool operator==(const VoiceEditResult&, const VoiceEditResult&) = default;
};

// Carries out one spoken edit instruction on the selected text. List and letter-case edits are made
// by rules at once; everything else is asked of a text model once, under a time limit, and its
// answer is kept only when it keeps the selection's names, numbers, dates, prices, negations and
// Hinglish wording and stays within the length the kind of edit allows. The selection goes into the
// prompt as it is: the model has no tools, and these checks are what stand between an instruction
// hidden in the selection and the user's document. An immutable value; safe from any thread.
class VoiceEditor {
 public:
  // The time limit the dictation gives one answer.
  static constexpr double answerTimeoutSeconds = 8.0;
  static constexpr int maximumResponseTokens = 600;
  // The longest selection (in UTF-16 code units) a model is given to edit: its prompt and its
  // answer then fit the text model's context in any script. A longer one is refused before the
  // model is asked, with tooLongNotice(); the rule edits take any length.
  static constexpr qsizetype mostModelSelectionLength = 6000;
  // Whether the edit of `selection` that `instruction` asks for goes to the model (it is no rule
  // edit of a recognisable list or of letter case).
  static bool asksModel(const VoiceEditInstruction& instruction, const QString& selection);
  static QString tooLongNotice();

  // `model` may be null: no model, and only rule edits are made. `deadline`, the racer that keeps
  // the time limit, is required whenever there is a model.
  VoiceEditor(std::shared_ptr<const LocalLanguageModel> model, double timeoutSeconds,
              std::shared_ptr<AsyncDeadline> deadline);

  // Blocks while the model answers (at most the time limit, or until `stop`); never fails.
  VoiceEditResult applyDetailed(const VoiceEditInstruction& instruction, const QString& selection,
                                std::stop_token stop = {}) const;
  VoiceEditOutcome apply(const VoiceEditInstruction& instruction, const QString& selection,
                         std::stop_token stop = {}) const {
    return applyDetailed(instruction, selection, std::move(stop)).outcome;
  }

  // The whole text sent to the model: the general instruction, the detailed instruction and the
  // selection, unchanged.
  static QString prompt(const VoiceEditInstruction& instruction, const QString& selection);
  // The instruction as written into the prompt, with what the kind of edit must keep.
  static QString detailed(const VoiceEditInstruction& instruction, const QString& selection);
  // The model's answer without the wrappers models put around it ("Here is the edited text:",
  // one pair of quotation marks).
  static QString cleaned(const QString& answer);
  // Whether a cleaned answer may replace the selection.
  static bool accepts(const QString& answer, const VoiceEditInstruction& instruction, const QString& selection);
  static bool acceptsTranslation(const QString& answer, const QString& selection);

  // What the user is told after an edit that left the selection as it was; none after `edited`.
  static std::optional<QString> notice(const VoiceEditOutcome& outcome, VoiceEditInstruction::Kind kind);

 private:
  std::optional<QString> answer(const QString& prompt, std::stop_token stop) const;

  std::shared_ptr<const LocalLanguageModel> model_;
  double timeoutSeconds_;
  std::shared_ptr<AsyncDeadline> deadline_;
};

}  // namespace pellumar
