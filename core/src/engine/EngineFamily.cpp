#include "pellumar/core/engine/EngineFamily.h"

#include <QCoreApplication>

namespace pellumar::EngineFamilies {

QString toString(EngineFamily family) {
  switch (family) {
    case EngineFamily::whisper:
      return QStringLiteral("whisper");
    case EngineFamily::parakeetTDT:
      return QStringLiteral("parakeetTDT");
    case EngineFamily::appleSpeech:
      return QStringLiteral("appleSpeech");
    case EngineFamily::nemotronSpeech:
      return QStringLiteral("nemotronSpeech");
    case EngineFamily::cohereTranscribe:
      return QStringLiteral("cohereTranscribe");
    case EngineFamily::qwen3ASR:
      return QStringLiteral("qwen3ASR");
    case EngineFamily::parakeetUnified:
      return QStringLiteral("parakeetUnified");
    case EngineFamily::voxtralRealtime:
      return QStringLiteral("voxtralRealtime");
    case EngineFamily::omnilingualASR:
      return QStringLiteral("omnilingualASR");
  }
  return {};
}

std::optional<EngineFamily> fromString(const QString& rawValue) {
  for (const auto family : allCases) {
    if (toString(family) == rawValue) return family;
  }
  return std::nullopt;
}

QString displayName(EngineFamily family) {
  switch (family) {
    case EngineFamily::whisper:
      return QCoreApplication::translate("EngineFamily", "Whisper");
    case EngineFamily::parakeetTDT:
      return QCoreApplication::translate("EngineFamily", "Parakeet TDT");
    case EngineFamily::appleSpeech:
      return QCoreApplication::translate("EngineFamily", "Apple Speech");
    case EngineFamily::nemotronSpeech:
      return QCoreApplication::translate("EngineFamily", "Nemotron Speech");
    case EngineFamily::cohereTranscribe:
      return QCoreApplication::translate("EngineFamily", "Cohere Transcribe");
    case EngineFamily::qwen3ASR:
      return QCoreApplication::translate("EngineFamily", "Qwen3-ASR");
    case EngineFamily::parakeetUnified:
      return QCoreApplication::translate("EngineFamily", "Parakeet Unified");
    case EngineFamily::voxtralRealtime:
      return QCoreApplication::translate("EngineFamily", "Voxtral Realtime");
    case EngineFamily::omnilingualASR:
      return QCoreApplication::translate("EngineFamily", "Omnilingual ASR");
  }
  return {};
}

bool writesPlainWords(EngineFamily family) { return family == EngineFamily::omnilingualASR; }

}  // namespace pellumar::EngineFamilies
