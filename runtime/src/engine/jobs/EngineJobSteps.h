#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"

// The small steps every engine's decode job takes the same way.
namespace pellumar::EngineJobSteps {

// Marks a stage of the dictation the job decodes for, when it carries a trace.
inline void mark(const std::shared_ptr<DictationPerformanceTrace>& trace, DictationPerformanceTrace::Stage stage) {
  if (trace) trace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

// The failure to report when the decoded text is not in the profile's language, or none.
inline std::optional<EngineFailure> languageMismatch(const LanguageProfile& profile, const QString& text) {
  const auto verdict = TranscriptLanguageGuard::validate(profile, text);
  if (verdict) return std::nullopt;
  return EngineFailure(verdict.error());
}

inline double secondsSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

}  // namespace pellumar::EngineJobSteps
