#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingMode.h"

namespace pellumar {

// Why a language for recordings was not stored; the stored choice stays as it was.
enum class FileTranscriptionLanguageRefusal {
  unsupportedLanguage,  // the catalogue has no such language
  devanagariHindi,      // Hindi is only offered written in Latin letters
};

// The recordings that may be transcribed and the settings of file transcription, apart from those
// of live dictation. Callers pass the running identity's settings store.
namespace FileTranscriptionPreferences {

inline const QString engineIDKey = QStringLiteral("Pellumar.fileTranscription.engineID");
inline const QString languageKey = QStringLiteral("Pellumar.fileTranscription.languageProfile");
inline const QString formattingModeKey = QStringLiteral("Pellumar.fileTranscription.formattingMode");
inline const QString outputFolderKey = QStringLiteral("Pellumar.fileTranscription.outputFolderPath");

inline constexpr TranscriptFormattingMode defaultFormattingMode = TranscriptFormattingMode::smart;

// Lower case, in the order the open panel lists them.
inline const std::array<QString, 8> supportedFileExtensions{
    QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("wav"), QStringLiteral("aiff"),
    QStringLiteral("aif"), QStringLiteral("flac"), QStringLiteral("mp4"), QStringLiteral("mov")};
// The same recordings as MIME types, for the open panel's filter: MP3, MPEG-4 audio, WAV, AIFF,
// FLAC, MPEG-4 video and QuickTime video (AIFF covers both of its extensions).
QStringList supportedContentTypes();

// Only the extension counts (in any letter case); the contents are not examined.
bool isSupported(const QUrl& fileURL);
bool isSupported(const QString& fileName);

// The legacy "whisper" reads and is stored as "whisper-large-v3-turbo"; nothing removes the key.
std::optional<QString> loadEngineID(const SettingsStore& defaults);
void saveEngineID(const std::optional<QString>& engineID, SettingsStore& defaults);

// The stored profile when it is readable, offered and not Hindi in Devanagari; otherwise the
// dictation profile.
LanguageProfile loadLanguage(const SettingsStore& defaults);
// Stores the profile, or says why it was refused and leaves the stored one as it was.
Status<FileTranscriptionLanguageRefusal> saveLanguage(const LanguageProfile& profile, SettingsStore& defaults);

// `smart` when nothing readable is stored.
TranscriptFormattingMode loadFormattingMode(const SettingsStore& defaults);
void saveFormattingMode(TranscriptFormattingMode mode, SettingsStore& defaults);

// Nothing for a missing or empty path; the caller then uses its own default folder.
std::optional<QUrl> loadOutputFolder(const SettingsStore& defaults);
// Stores the path without dot segments; nothing removes the key.
void saveOutputFolder(const std::optional<QUrl>& folder, SettingsStore& defaults);

}  // namespace FileTranscriptionPreferences

}  // namespace pellumar
