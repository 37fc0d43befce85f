#pragma once

#include <QString>
#include <QStringList>

// The fixed identifiers of engines and Whisper models, and the questions other parts ask about an
// identifier. Every comparison is exact (case-sensitive, no trimming). Identifiers of the other
// Whisper models come from the verified model catalogue.
namespace pellumar::EngineIdentifiers {

// Legacy name of the Whisper engine, read everywhere as whisperLargeV3Turbo.
inline const QString whisper = QStringLiteral("whisper");
inline const QString whisperLargeV3Turbo = QStringLiteral("whisper-large-v3-turbo");
inline const QString whisperLargeV3 = QStringLiteral("whisper-large-v3");
inline const QString whisperDistilLargeV3 = QStringLiteral("whisper-distil-large-v3");
inline const QString whisperSmall = QStringLiteral("whisper-small-q8");
// Retired Hinglish Whisper models.
inline const QString hinglishApex = QStringLiteral("hindi2hinglish-apex");
inline const QString hinglishPrime = QStringLiteral("hindi2hinglish-prime");
inline const QString parakeetTDTv2 = QStringLiteral("parakeet-tdt-v2");
inline const QString parakeetTDTv3 = QStringLiteral("parakeet-tdt-v3");
inline const QString parakeetTDTv3CoreML = QStringLiteral("parakeet-tdt-v3-coreml");
inline const QString parakeetUltra = QStringLiteral("parakeet-ultra");
inline const QString parakeetUnified = QStringLiteral("parakeet-unified-en");
inline const QString parakeetUnifiedCoreML = QStringLiteral("parakeet-unified-en-coreml");
// The in-house speech models.
inline const QString tavrinoQuenbyCoreML = QStringLiteral("tavrino-quenby-en-coreml");
inline const QString tavrinoNimbraCoreML = QStringLiteral("tavrino-nimbra-multilingual-coreml");
inline const QString tavrinoNimbraGGUF = QStringLiteral("tavrino-nimbra-multilingual-gguf");
// The system speech recogniser. Its identifier is the one users' settings and history already
// hold, so it keeps its old spelling.
inline const QString systemSpeech = QStringLiteral("apple-speech");
inline const QString nemotronSpeech = QStringLiteral("nemotron-speech-multilingual");
inline const QString cohereTranscribe = QStringLiteral("cohere-transcribe");
inline const QString qwen3ASR = QStringLiteral("qwen3-asr-0.6b");
inline const QString voxtralRealtime = QStringLiteral("voxtral-mini-4b-realtime");
inline const QString omnilingualASR = QStringLiteral("omnilingual-asr-1b");

// The Whisper models that can translate into English while decoding, in order of preference.
const QStringList& translatingWhisper();
// The Parakeet family, including the in-house models built on it.
const QStringList& parakeetIdentifiers();
// The fifteen fixed engine identifiers that isKnown accepts besides the catalogue's models.
const QStringList& fixedEngineIdentifiers();

// whisperLargeV3Turbo for the legacy "whisper"; every other identifier unchanged.
QString canonical(const QString& identifier);
bool writesPlainWords(const QString& identifier);
// Tests the identifier exactly as passed: the legacy "whisper" is not canonicalised first.
bool isParakeet(const QString& identifier);
bool translatesWhileDecoding(const QString& identifier);
// One of the fifteen fixed engine identifiers, or a model of the verified Whisper catalogue.
bool isKnown(const QString& identifier);
// A catalogue model run by whisper.cpp.
bool isWhisperFamily(const QString& identifier);

}  // namespace pellumar::EngineIdentifiers
