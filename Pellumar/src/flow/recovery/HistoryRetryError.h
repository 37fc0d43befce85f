#pragma once

#include <QString>

namespace pellumar::app {

// Why a history record could not be retried: a refusal with its own text, or the error of a
// preparation step as it came (its description in `detail`).
struct HistoryRetryError {
  enum class Kind {
    busy,                      // a dictation, another retry or a reset of the history is under way
    recoveryAudioUnavailable,  // the record holds no recovery audio (any more)
    noSpeechEngine,            // the engines are not built yet
    incompatibleEngine,        // no engine serves the record's language; `detail` names it
    preparationFailed,         // a store, file or audio error; `detail` is its description
  };

  Kind kind = Kind::busy;
  QString detail;

  static HistoryRetryError busy() { return {Kind::busy, {}}; }
  static HistoryRetryError recoveryAudioUnavailable() { return {Kind::recoveryAudioUnavailable, {}}; }
  static HistoryRetryError noSpeechEngine() { return {Kind::noSpeechEngine, {}}; }
  static HistoryRetryError incompatibleEngine(QString languageName) { return {Kind::incompatibleEngine, std::move(languageName)}; }
  static HistoryRetryError preparationFailed(QString description) { return {Kind::preparationFailed, std::move(description)}; }

  // What the History screens show.
  QString localizedDescription() const;

  friend bool operator==(const HistoryRetryError&, const HistoryRetryError&) = default;
};

}  // namespace pellumar::app
