/*
 * Checks the stored choices behind file transcription: which file names are accepted, and the
 * engine, language, formatting mode and output folder kept in a settings store. Some tests write
 * raw values under the preference keys to imitate an old or damaged store and then read them
 * through the load functions; others save and look at the raw value. A formatting mode that can't
 * be used gives a default, and a language that can't be used gives the dictation profile. An
 * engine identifier is handed back even when it names no engine.
 */
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>

#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

namespace P = FileTranscriptionPreferences;

// No file of these names is created, so the answer rests on the name alone. Case doesn't matter,
// and only the last path component counts: "/tmp/dir.mp3/file" has its dot in the folder and is
// refused, as is "mp3", which has no dot at all.
TEST(FileTranscriptionPreferencesTest, OnlyTheExtensionDecidesWhatIsSupported) {
  struct Case {
    const char* name;
    bool supported;
  };
  const Case cases[] = {
      {"/home/a/Talk.MP3", true}, {"/tmp/x.m4a", true},    {"b.wav", true},       {"c.aiff", true},
      {"c.AIF", true},            {"d.flac", true},        {"e.mp4", true},       {"f.mov", true},
      {"talk.ogg", false},        {"/tmp/noextension", false}, {"/tmp/dir.mp3/file", false}, {"mp3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(P::isSupported(QString::fromUtf8(c.name)), c.supported) << c.name;
    // The URL overload must agree with the string overload on each name.
    EXPECT_EQ(P::isSupported(QUrl::fromLocalFile(QString::fromUtf8(c.name))), c.supported) << c.name;
  }
}

// The open panel filters by MIME type: every supported extension must fall under one of them.
TEST(FileTranscriptionPreferencesTest, TheContentTypesCoverEverySupportedExtension) {
  const QMimeDatabase database;
  const QStringList types = P::supportedContentTypes();
  EXPECT_EQ(types.size(), 7);
  for (const auto& extension : P::supportedFileExtensions) {
    // MatchExtension looks at the name and never opens the file, so "recording.*" need not exist.
    // An extension the database doesn't know gives its default type, which shows up as uncovered
    // unless the list names that type.
    const QMimeType type = database.mimeTypeForFile(QStringLiteral("recording.") + extension, QMimeDatabase::MatchExtension);
    bool covered = false;
    // inherits() holds for the type itself, an alias or an ancestor, so the list may name a
    // broader type than the one the database reports.
    for (const auto& name : types) covered = covered || type.inherits(name);
    EXPECT_TRUE(covered) << extension.toStdString() << " is " << type.name().toStdString();
  }
}

TEST(FileTranscriptionPreferencesTest, TheLegacyWhisperIdentifierReadsAndSavesAsTurbo) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(P::loadEngineID(defaults), std::nullopt);
  // Written straight to the key, past saveEngineID, so the load has to translate the old
  // identifier by itself.
  defaults.setString(P::engineIDKey, QStringLiteral("whisper"));
  EXPECT_EQ(P::loadEngineID(defaults), QStringLiteral("whisper-large-v3-turbo"));
  P::saveEngineID(QStringLiteral("whisper"), defaults);
  EXPECT_EQ(defaults.stringValue(P::engineIDKey), QStringLiteral("whisper-large-v3-turbo"));
  // An identifier that names no engine is neither refused nor replaced, so a caller of
  // loadEngineID has to cope with one it can't find.
  P::saveEngineID(QStringLiteral("no-such-engine"), defaults);
  EXPECT_EQ(P::loadEngineID(defaults), QStringLiteral("no-such-engine"));
  // Saving nullopt removes the key instead of storing an empty value, so the store looks again as
  // if nothing had been chosen.
  P::saveEngineID(std::nullopt, defaults);
  EXPECT_FALSE(defaults.contains(P::engineIDKey));
}

TEST(FileTranscriptionPreferencesTest, TheLanguageFallsBackToTheDictationProfile) {
  const LanguageProfile french{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage};
  const LanguageProfile hindi{QStringLiteral("hi"), TranscriptionOutputMode::spokenLanguage};
  const LanguageProfile automatic{QStringLiteral("auto"), TranscriptionOutputMode::spokenLanguage};
  const LanguageProfile klingon{QStringLiteral("tlh"), TranscriptionOutputMode::spokenLanguage};
  struct Case {
    const char* name;
    std::optional<QByteArray> stored;
    LanguageProfile expected;
  };
  // The Hindi and Klingon rows hold well-formed encodings, so it is the language that is turned
  // down, not the bytes. Hinglish is accepted where Hindi in spokenLanguage mode is not.
  const Case cases[] = {
      {"nothing stored", std::nullopt, french},
      {"garbage", QByteArray("{"), french},
      {"hindi as spoken", hindi.encoded(), french},
      {"unknown language", klingon.encoded(), french},
      {"hinglish", LanguageProfile::hinglish().encoded(), LanguageProfile::hinglish()},
      {"automatic", automatic.encoded(), automatic},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore defaults;
    // French is the dictation profile and is never the stored file choice, so a French result can
    // only come from the fallback.
    LanguagePreferences::save(french, defaults);
    if (c.stored) defaults.setData(P::languageKey, *c.stored);
    EXPECT_EQ(P::loadLanguage(defaults), c.expected) << c.name;
  }
}

// A refused language used to be dropped without a word; the caller now hears why.
TEST(FileTranscriptionPreferencesTest, ARefusedLanguageIsReportedAndKeepsTheStoredChoice) {
  InMemorySettingsStore defaults;
  // The translation mode differs from the refused profiles below, so comparing whole profiles also
  // shows that the mode survives the round trip.
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::englishTranslation};
  ASSERT_TRUE(P::saveLanguage(german, defaults));
  EXPECT_EQ(P::loadLanguage(defaults), german);

  const auto unknown = P::saveLanguage({QStringLiteral("tlh"), TranscriptionOutputMode::spokenLanguage}, defaults);
  // ASSERT and not EXPECT, because error() has a meaning only when the save was refused.
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), FileTranscriptionLanguageRefusal::unsupportedLanguage);
  const auto hindi = P::saveLanguage({QStringLiteral("hi"), TranscriptionOutputMode::spokenLanguage}, defaults);
  ASSERT_FALSE(hindi);
  EXPECT_EQ(hindi.error(), FileTranscriptionLanguageRefusal::devanagariHindi);
  EXPECT_EQ(P::loadLanguage(defaults), german);
}

TEST(FileTranscriptionPreferencesTest, TheFormattingModeDefaultsToSmart) {
  struct Case {
    std::optional<QString> stored;
    TranscriptFormattingMode expected;
  };
  // A missing key, an unknown word and a key holding an empty string all load as smart. nullopt
  // leaves the key unset, while QString() sets it to an empty value.
  const Case cases[] = {
      {std::nullopt, TranscriptFormattingMode::smart}, {QStringLiteral("cloud"), TranscriptFormattingMode::smart},
      {QString(), TranscriptFormattingMode::smart},    {QStringLiteral("off"), TranscriptFormattingMode::off},
      {QStringLiteral("clean"), TranscriptFormattingMode::clean},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore defaults;
    if (c.stored) defaults.setString(P::formattingModeKey, *c.stored);
    EXPECT_EQ(P::loadFormattingMode(defaults), c.expected) << c.stored.value_or(QStringLiteral("<none>")).toStdString();
  }
  InMemorySettingsStore defaults;
  P::saveFormattingMode(TranscriptFormattingMode::off, defaults);
  EXPECT_EQ(defaults.stringValue(P::formattingModeKey), QStringLiteral("off"));
}

TEST(FileTranscriptionPreferencesTest, TheOutputFolderIsStoredWithoutDotSegments) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(P::loadOutputFolder(defaults), std::nullopt);
  // An empty path counts as no folder, just like a missing key.
  defaults.setString(P::outputFolderKey, QString());
  EXPECT_EQ(P::loadOutputFolder(defaults), std::nullopt);
  // ".." takes "Documents" with it, and "./" and the closing slash are dropped, which leaves
  // "/home/u/Transcripts" in the store.
  P::saveOutputFolder(QUrl::fromLocalFile(QStringLiteral("/home/u/Documents/../Transcripts/./")), defaults);
  EXPECT_EQ(defaults.stringValue(P::outputFolderKey), QStringLiteral("/home/u/Transcripts"));
  const auto folder = P::loadOutputFolder(defaults);
  ASSERT_TRUE(folder);
  // The loaded URL ends in a slash although the stored path doesn't. QUrl needs it to resolve a
  // relative name inside the folder; without it the name would replace "Transcripts".
  EXPECT_EQ(folder->toLocalFile(), QStringLiteral("/home/u/Transcripts/"));
  P::saveOutputFolder(std::nullopt, defaults);
  EXPECT_FALSE(defaults.contains(P::outputFolderKey));
}

}  // namespace
}  // namespace pellumar
