/*
 * Decides which files can be transcribed, and loads and saves the engine, language, formatting
 * mode and output folder used for recordings. A missing or unusable setting loads as a default or
 * as no value, not as an error. Saving a language can be refused, and loading applies the same
 * test to what is stored.
 */
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"

#include <QDir>
#include <QFileInfo>

#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/language/LanguagePreferences.h"

namespace pellumar::FileTranscriptionPreferences {
namespace {

const QString legacyWhisperID = QStringLiteral("whisper");
const QString whisperTurboID = QStringLiteral("whisper-large-v3-turbo");

// Applied on both load and save, so a stored "whisper" is read as "whisper-large-v3-turbo" and the
// old ID is not written again. Other IDs pass unchanged.
QString canonicalEngineID(const QString& id) { return id == legacyWhisperID ? whisperTurboID : id; }

// No value means the profile is accepted.
std::optional<FileTranscriptionLanguageRefusal> refusal(const LanguageProfile& profile) {
  if (!LanguageCatalog::isSupported(profile.inputLanguageCode)) return FileTranscriptionLanguageRefusal::unsupportedLanguage;
  if (profile.isDevanagariHindi()) return FileTranscriptionLanguageRefusal::devanagariHindi;
  return std::nullopt;
}

}  // namespace

QStringList supportedContentTypes() {
  return {QStringLiteral("audio/mpeg"), QStringLiteral("audio/mp4"),  QStringLiteral("audio/x-wav"),
          QStringLiteral("audio/x-aiff"), QStringLiteral("audio/flac"), QStringLiteral("video/mp4"),
          QStringLiteral("video/quicktime")};
}

bool isSupported(const QString& fileName) {
  // Leaves out the folders, so that a dot in a folder's name is not taken for the start of an
  // extension.
  const QString name = QFileInfo(fileName).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  // The part after the last dot counts, in lower case: "talk.final.MP3" gives "mp3". Entries in
  // supportedFileExtensions must therefore be lower case and have no dot.
  const QString extension = name.mid(dot + 1).toLower();
  for (const auto& supported : supportedFileExtensions) {
    if (extension == supported) return true;
  }
  return false;
}

// Takes the path alone, so a query after the file name does not become part of the extension.
bool isSupported(const QUrl& fileURL) { return isSupported(fileURL.path()); }

std::optional<QString> loadEngineID(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(engineIDKey);
  if (!stored) return std::nullopt;
  return canonicalEngineID(*stored);
}

void saveEngineID(const std::optional<QString>& engineID, SettingsStore& defaults) {
  if (!engineID) {
    // Removing the key makes the next load return no value, which differs from a stored empty ID.
    defaults.removeObject(engineIDKey);
    return;
  }
  defaults.setString(engineIDKey, canonicalEngineID(*engineID));
}

LanguageProfile loadLanguage(const SettingsStore& defaults) {
  if (const auto data = defaults.dataValue(languageKey)) {
    // Data that cannot be decoded, or a profile that saveLanguage would refuse, falls through to
    // the general language preference.
    if (const auto profile = LanguageProfile::decoded(*data); profile && !refusal(*profile)) return *profile;
  }
  return LanguagePreferences::load(defaults);
}

Status<FileTranscriptionLanguageRefusal> saveLanguage(const LanguageProfile& profile, SettingsStore& defaults) {
  // A refused profile leaves the stored language as it was.
  if (const auto refused = refusal(profile)) return unexpected(*refused);
  defaults.setData(languageKey, profile.encoded());
  return Done{};
}

TranscriptFormattingMode loadFormattingMode(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(formattingModeKey);
  if (!stored) return defaultFormattingMode;
  // A mode name that is not recognised is treated like a missing one.
  return TranscriptFormattingModes::fromString(*stored).value_or(defaultFormattingMode);
}

void saveFormattingMode(TranscriptFormattingMode mode, SettingsStore& defaults) {
  defaults.setString(formattingModeKey, TranscriptFormattingModes::toString(mode));
}

std::optional<QUrl> loadOutputFolder(const SettingsStore& defaults) {
  const auto stored = defaults.stringValue(outputFolderKey);
  if (!stored || stored->isEmpty()) return std::nullopt;
  QString path = *stored;
  // The closing slash marks the URL as a folder: a file name resolved against "/Music/Out/" lands
  // inside Out, while against "/Music/Out" it would replace Out. saveOutputFolder stores the path
  // without it, since cleanPath drops it.
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return QUrl::fromLocalFile(path);
}

void saveOutputFolder(const std::optional<QUrl>& folder, SettingsStore& defaults) {
  if (!folder) {
    defaults.removeObject(outputFolderKey);
    return;
  }
  QString path = QDir::cleanPath(folder->toLocalFile());
  defaults.setString(outputFolderKey, path);
}

}  // namespace pellumar::FileTranscriptionPreferences
