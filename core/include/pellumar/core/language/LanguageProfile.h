#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QLatin1String>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/ModelLanguageCapability.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "pellumar/core/language/SupportedLanguage.h"
#include "pellumar/core/language/TranscriptLanguageGuard.h"
#include "pellumar/core/text/TranscriptionOutputMode.h"

namespace pellumar {

// The language a dictation is spoken in (or automatic detection) together with what its
// transcript is written as. Fields are taken as given: nothing is validated, trimmed or
// lower-cased, and every comparison is exact.
//
// Hindi has two shapes: Hinglish ("hi" written in Latin letters) is a usable profile; Hindi in
// Devanagari ("hi" as spoken) is never stored and reads back as English.
struct LanguageProfile {
  QString inputLanguageCode;
  TranscriptionOutputMode outputMode = TranscriptionOutputMode::spokenLanguage;

  static constexpr QLatin1String automaticCode{"auto"};
  static LanguageProfile english();
  static LanguageProfile hinglish();

  // Languages each engine family transcribes.
  static const QSet<QString>& parakeetTDTv3LanguageCodes();
  static const QSet<QString>& voxtralRealtimeLanguageCodes();
  static const QSet<QString>& nemotronLanguageCodes();
  // The catalogue entries of those codes; their order is not defined.
  static std::vector<SupportedLanguage> parakeetTDTv3Languages();
  static std::vector<SupportedLanguage> voxtralRealtimeLanguages();
  static std::vector<SupportedLanguage> nemotronLanguages();

  // The profile for retrying a dictation from the history made with this language and model:
  // Latin script when the model is a Hinglish one, otherwise the language as spoken.
  static LanguageProfile historyRetryProfile(const QString& languageCode, const QString& modelID);

  // "<code>-<mode raw value>", e.g. "fr-englishTranslation"; keys per-profile choices.
  QString id() const;

  bool isHinglish() const;
  bool isDevanagariHindi() const;
  bool shouldTranslateToEnglish() const { return outputMode == TranscriptionOutputMode::englishTranslation; }
  bool shouldTransliterateToLatin() const { return outputMode == TranscriptionOutputMode::latinScript; }
  bool requiresMultilingualModel() const { return inputLanguageCode != QLatin1String("en"); }
  bool prefersParakeetTDTv3() const;
  bool isCompatible(ModelLanguageCapability capability) const;
  QString whisperLanguageArgument() const { return inputLanguageCode; }
  QString whisperLanguageArgument(ModelLanguageCapability capability) const;

  // Localized texts; the interface language decides the language names.
  QString inputDisplayName(const std::optional<QString>& uiLanguage) const;
  QString inputDisplayName(const PreferredLanguages& languages) const;
  QString displayName(const std::optional<QString>& uiLanguage) const;
  QString displayName(const PreferredLanguages& languages) const;
  // "HINGLISH", "AUTO" or the code upper-cased, whatever the mode.
  QString shortLabel() const;

  // The writing system a transcript must be in: Latin for a Latin-script profile, otherwise the
  // input language's own script; absent when the language has none the guard checks.
  std::optional<TranscriptLanguageGuard::Script> expectedScript() const;
  // Romanises Devanagari in a transcript made with automatic detection; any other profile's
  // transcript comes back unchanged.
  QString removingDevanagari(const QString& text) const;

  // The stored form: a JSON object with exactly the keys "inputLanguageCode" and "outputMode".
  // Reading needs both keys, both texts, and a known mode.
  QJsonObject toJson() const;
  static std::optional<LanguageProfile> fromJson(const QJsonValue& value);
  QByteArray encoded() const;
  static std::optional<LanguageProfile> decoded(const QByteArray& data);

  friend bool operator==(const LanguageProfile&, const LanguageProfile&) = default;
};

inline size_t qHash(const LanguageProfile& profile, size_t seed = 0) {
  return qHashMulti(seed, profile.inputLanguageCode, static_cast<int>(profile.outputMode));
}

}  // namespace pellumar

template <>
struct std::hash<pellumar::LanguageProfile> {
  size_t operator()(const pellumar::LanguageProfile& profile) const { return pellumar::qHash(profile); }
};
