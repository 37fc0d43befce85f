#pragma once

#include <QString>

namespace pellumar {

// The dictation phase as the helpers below the application see it. The application state's own
// phase converts to this value; the helpers never reach into the state itself.
struct DictationPhase {
  enum class Kind { idle, listening, transcribing, reviewing, inserting, success, error };

  Kind kind = Kind::idle;
  // The message of an error phase; empty for every other phase.
  QString message;

  static DictationPhase idle() { return {Kind::idle, {}}; }
  static DictationPhase listening() { return {Kind::listening, {}}; }
  static DictationPhase transcribing() { return {Kind::transcribing, {}}; }
  static DictationPhase reviewing() { return {Kind::reviewing, {}}; }
  static DictationPhase inserting() { return {Kind::inserting, {}}; }
  static DictationPhase success() { return {Kind::success, {}}; }
  static DictationPhase error(QString message) { return {Kind::error, std::move(message)}; }

  friend bool operator==(const DictationPhase&, const DictationPhase&) = default;
};

}  // namespace pellumar
