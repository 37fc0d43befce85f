#pragma once

#include <QString>
#include <memory>

namespace pellumar {

class EngineFailure;

// The error that speech engines and the engine registry report to the user. Every case has its
// user-facing text (`localizedDescription`). The registry fills the engine name of the two
// "failed" cases with the failing engine's identifier; the language guard fills the expected script
// with the upper-cased raw value of the script it expected (for example DEVANAGARI).
class EngineError {
 public:
  enum class Kind {
    engineUnavailable,
    preparationFailed,
    transcriptionFailed,
    transcriptionLanguageMismatch,
    noEngineAvailable,
  };

  // "<name> is not available for this language."
  static EngineError engineUnavailable(const QString& engineName);
  // "<name> could not start: <underlying description>"
  static EngineError preparationFailed(const QString& engineName, const EngineFailure& underlying);
  // "<name> failed: <underlying description>"
  static EngineError transcriptionFailed(const QString& engineName, const EngineFailure& underlying);
  // Reads the same in every locale: the script is a raw value, not a word to translate.
  static EngineError transcriptionLanguageMismatch(const QString& expectedScript);
  // "No speech engine is available for this language."
  static EngineError noEngineAvailable();

  Kind kind() const { return kind_; }
  // The engine name of the first three cases, empty otherwise.
  QString engineName() const;
  // The expected script of the language-mismatch case, empty otherwise.
  QString expectedScript() const;
  // What made the engine fail, for the two "failed" cases; null otherwise.
  const EngineFailure* underlying() const { return underlying_.get(); }

  QString localizedDescription() const;

  friend bool operator==(const EngineError& lhs, const EngineError& rhs);

 private:
  EngineError(Kind kind, QString text, std::shared_ptr<const EngineFailure> underlying);

  Kind kind_;
  QString text_;  // the engine name or the expected script
  // Shared and immutable, so copying an error stays cheap however deep the chain.
  std::shared_ptr<const EngineFailure> underlying_;
};

}  // namespace pellumar
