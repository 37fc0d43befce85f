/*
 * Translates between the language profile and engine id in effect and the plain option texts the
 * menus hold. languageOptions and languageTitle agree with languageSelection on which option
 * stands for the current profile, and languageProfile goes back from an option to a profile.
 * Nothing is kept between calls, so each answer follows from its arguments and the catalogue.
 */
#include "screens/transcribepage/TranscribeSettingsChoices.h"

#include <QCoreApplication>
#include <algorithm>

#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar::app::TranscribeSettingsChoices {

namespace {

// Hindi is offered in Latin letters only, in Hindi's place.
const QString hindiCode = QStringLiteral("hi");

// Tells whether a bare catalogue code describes the profile in full. A translation fails even when
// its input language is in the catalogue, because the code alone would lose the output mode.
bool isPlainOption(const LanguageProfile& profile) {
  return profile.outputMode == TranscriptionOutputMode::spokenLanguage && profile.inputLanguageCode != hindiCode &&
         LanguageCatalog::language(profile.inputLanguageCode).has_value();
}

}  // namespace

QStringList engineOptions(const std::vector<EngineDescriptor>& available, const std::optional<QString>& engineID) {
  QStringList options{QString()};
  for (const EngineDescriptor& descriptor : available) options << descriptor.id;
  // An engine that is chosen but not available stays in the list, so the current selection has an
  // entry to match.
  if (engineID && !options.contains(*engineID)) options << *engineID;
  return options;
}

QString engineSelection(const std::optional<QString>& engineID) { return engineID.value_or(QString()); }

std::optional<QString> engineID(const QString& option) {
  if (option.isEmpty()) return std::nullopt;
  return option;
}

QStringList languageOptions(const LanguageProfile& current) {
  QStringList options;
  for (const SupportedLanguage& language : LanguageCatalog::languages()) {
    options << (language.code == hindiCode ? hinglishOption : language.code);
  }
  const QString selection = languageSelection(current);
  // The list is compared with the same text languageSelection answers, so a profile already
  // offered is not added twice.
  if (!options.contains(selection)) options << selection;
  return options;
}

QString languageSelection(const LanguageProfile& current) {
  if (current.isHinglish()) return hinglishOption;
  if (isPlainOption(current)) return current.inputLanguageCode;
  return current.id();
}

QString languageTitle(const QString& option, const LanguageProfile& current) {
  if (option == hinglishOption) return QCoreApplication::translate("TranscribeSettingsChoices", "Hinglish");
  if (const auto entry = LanguageCatalog::language(option)) return entry->localizedName(std::nullopt);
  if (option == current.id()) return current.displayName(std::nullopt);
  return option;
}

std::optional<LanguageProfile> languageProfile(const QString& option) {
  if (option == hinglishOption) return LanguageProfile::hinglish();
  // Hindi's own code is turned down although it names a language, since the menu carries
  // "hinglish" in its place.
  if (!LanguageCatalog::language(option) || option == hindiCode) return std::nullopt;
  return LanguageProfile{option, TranscriptionOutputMode::spokenLanguage};
}

QString formattingDetail(TranscriptFormattingMode mode) {
  // Recordings are formatted by the rules of the level; no text model runs on them here.
  if (mode == TranscriptFormattingMode::smart) {
    return QCoreApplication::translate("TranscribeSettingsChoices", "Read like you wrote it. Shaped by rules on this computer.");
  }
  return TranscriptFormattingModes::detail(mode);
}

}  // namespace pellumar::app::TranscribeSettingsChoices
