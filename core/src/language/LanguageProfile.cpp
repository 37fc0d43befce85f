/*
 * Pairs a spoken language code with an output mode and derives the rest from that pair: which
 * model capabilities fit, what label to show, which script a transcript should have and how the
 * pair is stored. The mode splits Hindi into Hinglish (latinScript) and Devanagari Hindi
 * (spokenLanguage), and the labels test for Hinglish before anything else. JSON goes out through
 * toJson and encoded and comes back through fromJson and decoded, which yield nullopt instead of a
 * partial profile.
 */
#include "pellumar/core/language/LanguageProfile.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonValue>

#include "pellumar/core/language/HinglishRomanizer.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar {

namespace {

QSet<QString> codeSet(std::initializer_list<const char*> codes) {
  QSet<QString> set;
  for (const char* code : codes) set.insert(QString::fromLatin1(code));
  return set;
}

// Codes unknown to the catalogue are dropped silently. The result follows QSet iteration order,
// which is unspecified, so a caller that needs a stable order has to sort.
std::vector<SupportedLanguage> catalogueEntries(const QSet<QString>& codes) {
  std::vector<SupportedLanguage> entries;
  for (const QString& code : codes) {
    if (auto entry = LanguageCatalog::language(code)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace

LanguageProfile LanguageProfile::english() {
  return {QStringLiteral("en"), TranscriptionOutputMode::spokenLanguage};
}

LanguageProfile LanguageProfile::hinglish() { return {QStringLiteral("hi"), TranscriptionOutputMode::latinScript}; }

const QSet<QString>& LanguageProfile::parakeetTDTv3LanguageCodes() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const QSet<QString> codes = codeSet({"bg", "hr", "cs", "da", "nl", "en", "et", "fi", "fr", "de", "el", "hu", "it",
                                              "lv", "lt", "mt", "pl", "pt", "ro", "sk", "sl", "es", "sv", "uk", "ru"});
  return codes;
}

const QSet<QString>& LanguageProfile::voxtralRealtimeLanguageCodes() {
  static const QSet<QString> codes =
      codeSet({"en", "fr", "es", "de", "ru", "zh", "ja", "it", "pt", "nl", "ar", "hi", "ko"});
  return codes;
}

const QSet<QString>& LanguageProfile::nemotronLanguageCodes() {
  static const QSet<QString> codes = codeSet({"en", "es", "fr", "de", "zh", "ja", "ko", "pt"});
  return codes;
}

std::vector<SupportedLanguage> LanguageProfile::parakeetTDTv3Languages() {
  return catalogueEntries(parakeetTDTv3LanguageCodes());
}

std::vector<SupportedLanguage> LanguageProfile::voxtralRealtimeLanguages() {
  return catalogueEntries(voxtralRealtimeLanguageCodes());
}

std::vector<SupportedLanguage> LanguageProfile::nemotronLanguages() { return catalogueEntries(nemotronLanguageCodes()); }

// The mode follows the model, not the language: a Hinglish model gives latinScript, while any
// other model, or an ID the catalogue does not know, gives spokenLanguage. The language code is
// taken over unchecked.
LanguageProfile LanguageProfile::historyRetryProfile(const QString& languageCode, const QString& modelID) {
  const auto model = VerifiedModelCatalog::model(modelID);
  const bool hinglishModel = model && model->languageCapability == ModelLanguageCapability::hinglish;
  return {languageCode, hinglishModel ? TranscriptionOutputMode::latinScript : TranscriptionOutputMode::spokenLanguage};
}

QString LanguageProfile::id() const {
  return inputLanguageCode + QLatin1Char('-') + TranscriptionOutputModes::toString(outputMode);
}

bool LanguageProfile::isHinglish() const {
  return inputLanguageCode == QLatin1String("hi") && outputMode == TranscriptionOutputMode::latinScript;
}

bool LanguageProfile::isDevanagariHindi() const {
  return inputLanguageCode == QLatin1String("hi") && outputMode == TranscriptionOutputMode::spokenLanguage;
}

// True only when the text stays in the spoken language and the model set lists it: fr with
// spokenLanguage passes, fr with englishTranslation fails on the mode, and ja fails on the set.
bool LanguageProfile::prefersParakeetTDTv3() const {
  if (isHinglish() || inputLanguageCode == automaticCode) return false;
  return outputMode == TranscriptionOutputMode::spokenLanguage && parakeetTDTv3LanguageCodes().contains(inputLanguageCode);
}

bool LanguageProfile::isCompatible(ModelLanguageCapability capability) const {
  switch (capability) {
    case ModelLanguageCapability::english:
      // Only the code is compared, so en fits in whatever output mode, whereas the hinglish case
      // needs both hi and latinScript.
      return inputLanguageCode == QLatin1String("en");
    case ModelLanguageCapability::multilingual:
      return true;
    case ModelLanguageCapability::hinglish:
      return isHinglish();
  }
  return false;
}

QString LanguageProfile::whisperLanguageArgument(ModelLanguageCapability capability) const {
  // A Hinglish model is told en although a Hinglish profile carries hi. For the other capabilities
  // the profile's own code goes through unchanged, the automatic code included.
  if (capability == ModelLanguageCapability::hinglish) return QStringLiteral("en");
  return inputLanguageCode;
}

QString LanguageProfile::inputDisplayName(const std::optional<QString>& uiLanguage) const {
  if (inputLanguageCode == automaticCode) {
    return QCoreApplication::translate("LanguageProfile", "Automatic detection");
  }
  if (const auto entry = LanguageCatalog::language(inputLanguageCode)) return entry->localizedName(uiLanguage);
  // A code missing from the catalogue still gets a label, for example xx is shown as XX.
  return inputLanguageCode.toUpper();
}

QString LanguageProfile::inputDisplayName(const PreferredLanguages& languages) const {
  return inputDisplayName(languages.interfaceLanguage());
}

QString LanguageProfile::displayName(const std::optional<QString>& uiLanguage) const {
  // Has to come before the switch, or hi with latinScript would take the latinScript case and be
  // worded as a language in Latin script.
  if (isHinglish()) return QCoreApplication::translate("LanguageProfile", "Hinglish");
  const QString input = inputDisplayName(uiLanguage);
  switch (outputMode) {
    case TranscriptionOutputMode::spokenLanguage:
      return input;
    case TranscriptionOutputMode::englishTranslation:
      //: A language translated to English, e.g. "French → English".
      return QCoreApplication::translate("LanguageProfile", "%1 → English").arg(input);
    case TranscriptionOutputMode::latinScript:
      //: A language written in Latin letters, e.g. "Russian in Latin script".
      return QCoreApplication::translate("LanguageProfile", "%1 in Latin script").arg(input);
  }
  return input;
}

QString LanguageProfile::displayName(const PreferredLanguages& languages) const {
  return displayName(languages.interfaceLanguage());
}

QString LanguageProfile::shortLabel() const {
  if (isHinglish()) return QStringLiteral("HINGLISH");
  if (inputLanguageCode == automaticCode) return QStringLiteral("AUTO");
  return inputLanguageCode.toUpper();
}

// Returns nullopt when the guard's table has no script for the code, which turns the transcript
// check off. With englishTranslation the result is still the script of the spoken language;
// TranscriptLanguageGuard::mismatch handles English output itself.
std::optional<TranscriptLanguageGuard::Script> LanguageProfile::expectedScript() const {
  if (outputMode == TranscriptionOutputMode::latinScript) return TranscriptLanguageGuard::Script::latin;
  return TranscriptLanguageGuard::matching(inputLanguageCode);
}

QString LanguageProfile::removingDevanagari(const QString& text) const {
  // Only automatic detection romanizes. A profile with a fixed code gets its text back unchanged,
  // Devanagari included.
  if (inputLanguageCode != automaticCode || !HinglishRomanizer::containsDevanagari(text)) return text;
  return HinglishRomanizer::romanize(text);
}

QJsonObject LanguageProfile::toJson() const {
  return QJsonObject{
      {QStringLiteral("inputLanguageCode"), inputLanguageCode},
      {QStringLiteral("outputMode"), TranscriptionOutputModes::toString(outputMode)},
  };
}

// Checks the shape and the output mode, but not whether the language code is known; even an empty
// string passes. Callers filter afterwards, as LanguagePreferences::load and
// LanguageRotation::normalized do.
std::optional<LanguageProfile> LanguageProfile::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue code = object.value(QStringLiteral("inputLanguageCode"));
  const QJsonValue mode = object.value(QStringLiteral("outputMode"));
  if (!code.isString() || !mode.isString()) return std::nullopt;
  const auto outputMode = TranscriptionOutputModes::fromString(mode.toString());
  if (!outputMode) return std::nullopt;
  return LanguageProfile{code.toString(), *outputMode};
}

QByteArray LanguageProfile::encoded() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Compact); }

std::optional<LanguageProfile> LanguageProfile::decoded(const QByteArray& data) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return fromJson(document.object());
}

}  // namespace pellumar
