/*
 * Builds the errors raised when a speech engine cannot be used, and turns them into text for the
 * user. The static factories pair a kind with one string, whose meaning depends on that kind, and
 * with an optional underlying failure. The accessors check the kind before giving the string out.
 * An EngineFailure can hold an EngineError, which can itself point to another EngineFailure, so
 * the two description methods call each other down the chain.
 */
#include "pellumar/core/engine/EngineError.h"

#include <QCoreApplication>

#include "pellumar/core/engine/EngineFailure.h"

namespace pellumar {

EngineError::EngineError(Kind kind, QString text, std::shared_ptr<const EngineFailure> underlying)
    : kind_(kind), text_(std::move(text)), underlying_(std::move(underlying)) {}

EngineError EngineError::engineUnavailable(const QString& engineName) {
  return EngineError(Kind::engineUnavailable, engineName, nullptr);
}

// The failure is copied to the heap and shared as const, so copies of the error point to one
// unchanging cause.
EngineError EngineError::preparationFailed(const QString& engineName, const EngineFailure& underlying) {
  return EngineError(Kind::preparationFailed, engineName, std::make_shared<const EngineFailure>(underlying));
}

EngineError EngineError::transcriptionFailed(const QString& engineName, const EngineFailure& underlying) {
  return EngineError(Kind::transcriptionFailed, engineName, std::make_shared<const EngineFailure>(underlying));
}

EngineError EngineError::transcriptionLanguageMismatch(const QString& expectedScript) {
  return EngineError(Kind::transcriptionLanguageMismatch, expectedScript, nullptr);
}

EngineError EngineError::noEngineAvailable() { return EngineError(Kind::noEngineAvailable, {}, nullptr); }

// Gives the stored string only for the kinds where it names an engine. A language mismatch keeps a
// script there, so it yields an empty string instead.
QString EngineError::engineName() const {
  switch (kind_) {
    case Kind::engineUnavailable:
    case Kind::preparationFailed:
    case Kind::transcriptionFailed:
      return text_;
    case Kind::transcriptionLanguageMismatch:
    case Kind::noEngineAvailable:
      break;
  }
  return {};
}

QString EngineError::expectedScript() const {
  return kind_ == Kind::transcriptionLanguageMismatch ? text_ : QString();
}

QString EngineError::localizedDescription() const {
  // The multi-argument arg() substitutes in one pass, so a "%1" inside a name or a description is
  // never read as a placeholder.
  switch (kind_) {
    case Kind::engineUnavailable:
      return QCoreApplication::translate("EngineError", "%1 is not available for this language.").arg(text_);
    case Kind::preparationFailed:
      return QCoreApplication::translate("EngineError", "%1 could not start: %2")
          .arg(text_, underlying_ ? underlying_->localizedDescription() : QString());
    case Kind::transcriptionFailed:
      return QCoreApplication::translate("EngineError", "%1 failed: %2")
          .arg(text_, underlying_ ? underlying_->localizedDescription() : QString());
    case Kind::transcriptionLanguageMismatch:
      return QStringLiteral("The transcription came out in the wrong language (expected ") + text_ +
             QStringLiteral("). Try again, or check the input language in Settings.");
    case Kind::noEngineAvailable:
      return QCoreApplication::translate("EngineError", "No speech engine is available for this language.");
  }
  return {};
}

// Causes are compared by value, because two errors made from equal failures hold different
// pointers.
bool operator==(const EngineError& lhs, const EngineError& rhs) {
  if (lhs.kind_ != rhs.kind_ || lhs.text_ != rhs.text_) return false;
  // With at least one null pointer, only two nulls are equal; this also guards the dereference
  // below.
  if (!lhs.underlying_ || !rhs.underlying_) return lhs.underlying_ == rhs.underlying_;
  return *lhs.underlying_ == *rhs.underlying_;
}

// Tries the alternatives in turn. The final std::get throws if the variant holds anything but a
// CancellationError, so a new alternative needs its own branch above it.
QString EngineFailure::localizedDescription() const {
  if (const auto* error = std::get_if<EngineError>(&value_)) return error->localizedDescription();
  if (const auto* whisper = std::get_if<WhisperTranscriptionError>(&value_)) return description(*whisper);
  if (const auto* own = std::get_if<EngineSpecific>(&value_)) return own->description;
  return std::get<CancellationError>(value_).description();
}

}  // namespace pellumar
