#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar::TranscriptFormattingModes {

QString toString(TranscriptFormattingMode mode) {
  switch (mode) {
    case TranscriptFormattingMode::off:
      return QStringLiteral("off");
    case TranscriptFormattingMode::clean:
      return QStringLiteral("clean");
    case TranscriptFormattingMode::smart:
      return QStringLiteral("smart");
  }
  return {};
}

std::optional<TranscriptFormattingMode> fromString(const QString& rawValue) {
  for (const auto mode : {TranscriptFormattingMode::off, TranscriptFormattingMode::clean, TranscriptFormattingMode::smart}) {
    if (toString(mode) == rawValue) return mode;
  }
  return std::nullopt;
}

}  // namespace pellumar::TranscriptFormattingModes
