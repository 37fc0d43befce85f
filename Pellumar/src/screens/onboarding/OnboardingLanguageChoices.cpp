/*
 * Works out the language step from the current profile and the system's preferred languages. The
 * system language is settled first, because it decides both whether a row leads the list and
 * whether the profile's language needs a row of its own. The menu covers the rest of the
 * catalogue, and the preselection uses the same system language as the rows, so what it picks is a
 * row the user can see.
 */
#include "screens/onboarding/OnboardingLanguageChoices.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>

#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar::app::OnboardingLanguageChoices {

namespace {
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }

// Codes that must not turn up again as the system row, the picked row or a menu entry. The match
// is exact, so a code with a region such as "en-GB" would not count.
bool hasOwnRow(const QString& code) { return code == QLatin1String("en") || code == QLatin1String("hi"); }

LanguageProfile spoken(const QString& code) { return {code, TranscriptionOutputMode::spokenLanguage}; }
}  // namespace

std::optional<SupportedLanguage> offeredSystemLanguage(const QStringList& preferredLanguages) {
  auto language = LanguageCatalog::macLanguage(preferredLanguages);
  if (!language || hasOwnRow(language->code)) return std::nullopt;
  return language;
}

// Gives a language only when no other row can stand for the profile. With a spoken profile of "fr"
// and a system language of "de" the French entry is looked up; with "fr" as the system language
// the result is none, since the system row already shows it.
std::optional<SupportedLanguage> otherLanguage(const LanguageProfile& profile,
                                               const std::optional<SupportedLanguage>& systemLanguage) {
  // Profiles with another output mode are not represented by a picked language, whatever their
  // input code is.
  if (profile.outputMode != TranscriptionOutputMode::spokenLanguage) return std::nullopt;
  const QString& code = profile.inputLanguageCode;
  if (hasOwnRow(code) || code == LanguageProfile::automaticCode) return std::nullopt;
  if (systemLanguage && code == systemLanguage->code) return std::nullopt;
  return LanguageCatalog::language(code);
}

// Yields three rows at least and five at most. For a system language "de" and a spoken profile
// "fr" the order is German, English, Hinglish, French, Auto-detect, with French selected.
std::vector<Row> rows(const LanguageProfile& profile, const QStringList& preferredLanguages,
                      const std::optional<QString>& interfaceLanguage) {
  std::vector<Row> result;
  const auto system = offeredSystemLanguage(preferredLanguages);
  const bool spokenMode = profile.outputMode == TranscriptionOutputMode::spokenLanguage;
  if (system) {
    result.push_back({RowKind::system, system->localizedName(interfaceLanguage), text("The language your computer uses"),
                      spokenMode && profile.inputLanguageCode == system->code, spoken(system->code)});
  }
  // Compares the whole profile, not just its code, so a profile with the English code but another
  // output mode does not select this row.
  result.push_back({RowKind::english, text("English"), text("Fastest — works with every model"),
                    profile == LanguageProfile::english(), LanguageProfile::english()});
  result.push_back({RowKind::hinglish, text("Hinglish"), text("Rezazaza Zavuz is retired."),
                    profile == LanguageProfile::hinglish(), LanguageProfile::hinglish()});
  // This row exists only because the current profile is that language, so it is selected by
  // construction and needs no choice to set.
  if (const auto other = otherLanguage(profile, system)) {
    result.push_back({RowKind::other, other->localizedName(interfaceLanguage), text("Chosen from all languages"), true,
                      std::nullopt});
  }
  // Selected by the input code alone, whereas choosing the row also sets the spoken-language
  // output mode.
  result.push_back({RowKind::automatic, text("Auto-detect"), text("Figures out the spoken language per dictation"),
                    profile.inputLanguageCode == LanguageProfile::automaticCode,
                    spoken(QString(LanguageProfile::automaticCode))});
  return result;
}

std::vector<MenuItem> menu(const std::optional<QString>& interfaceLanguage) {
  struct Entry {
    QString code;
    QString name;
    QString nativeName;
  };
  // Localized names are worked out once here, so the sort compares stored strings instead of
  // asking for a name at each comparison.
  std::vector<Entry> entries;
  for (const auto& language : LanguageCatalog::languages()) {
    if (hasOwnRow(language.code)) continue;
    entries.push_back({language.code, language.localizedName(interfaceLanguage), language.nativeName});
  }
  // Names are ordered by the rules of the interface language, so accented letters fall where its
  // readers expect them; without one the default locale decides.
  QCollator collator(interfaceLanguage ? QLocale(*interfaceLanguage) : QLocale());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(),
                   [&collator](const Entry& a, const Entry& b) { return collator.compare(a.name, b.name) < 0; });
  std::vector<MenuItem> items;
  items.reserve(entries.size());
  for (const auto& entry : entries) {
    // An exact comparison, unlike the sort: names that differ only in case are still both shown.
    // An entry named "German" with the native name "Deutsch" becomes "German · Deutsch".
    items.push_back({entry.code, entry.name == entry.nativeName ? entry.name
                                                                : entry.name + QStringLiteral(" · ") + entry.nativeName});
  }
  return items;
}

// None means the current profile is left alone. A saved profile wins over the system language, so
// returning to the step does not overwrite an earlier choice.
std::optional<LanguageProfile> preselection(bool hasSavedProfile, const QStringList& preferredLanguages) {
  if (hasSavedProfile) return std::nullopt;
  const auto system = offeredSystemLanguage(preferredLanguages);
  if (!system) return std::nullopt;
  return spoken(system->code);
}

}  // namespace pellumar::app::OnboardingLanguageChoices
