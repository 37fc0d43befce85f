#include "pellumar/core/text/TranscriptionOutputMode.h"

#include <QCoreApplication>

namespace pellumar::TranscriptionOutputModes {

QString toString(TranscriptionOutputMode mode) {
  switch (mode) {
    case TranscriptionOutputMode::spokenLanguage:
      return QStringLiteral("spokenLanguage");
    case TranscriptionOutputMode::englishTranslation:
      return QStringLiteral("englishTranslation");
    case TranscriptionOutputMode::latinScript:
      return QStringLiteral("latinScript");
  }
  return {};
}

std::optional<TranscriptionOutputMode> fromString(const QString& rawValue) {
  for (const auto mode : allCases) {
    if (toString(mode) == rawValue) return mode;
  }
  return std::nullopt;
}

QString displayName(TranscriptionOutputMode mode) {
  switch (mode) {
    case TranscriptionOutputMode::spokenLanguage:
      return QCoreApplication::translate("TranscriptionOutputMode", "As spoken");
    case TranscriptionOutputMode::englishTranslation:
      return QCoreApplication::translate("TranscriptionOutputMode", "Translate to English");
    case TranscriptionOutputMode::latinScript:
      return QCoreApplication::translate("TranscriptionOutputMode", "Latin script");
  }
  return {};
}

QString detail(TranscriptionOutputMode mode) {
  switch (mode) {
    case TranscriptionOutputMode::spokenLanguage:
      return QCoreApplication::translate("TranscriptionOutputMode", "Keep the language and native writing system.");
    case TranscriptionOutputMode::englishTranslation:
      return QCoreApplication::translate("TranscriptionOutputMode", "Translate the transcript to English on this Mac.");
    case TranscriptionOutputMode::latinScript:
      return QCoreApplication::translate("TranscriptionOutputMode",
                                         "Keep the spoken language, written with Latin characters.");
  }
  return {};
}

}  // namespace pellumar::TranscriptionOutputModes
