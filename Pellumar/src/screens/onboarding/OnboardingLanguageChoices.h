#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/language/SupportedLanguage.h"

// What the first-run language step offers: the computer's own language when it is neither
// English nor Hindi, English, Hinglish, a language picked from the catalogue, and automatic
// detection; the catalogue menu; and the one-time choice of the computer's language. Derived on
// every read from the current profile and the system's languages; no state.
namespace pellumar::app::OnboardingLanguageChoices {

enum class RowKind { system, english, hinglish, other, automatic };

struct Row {
  RowKind kind;
  QString title;
  QString detail;
  bool selected;
  // What choosing the row sets; none for the row of a language picked from the menu.
  std::optional<LanguageProfile> choice;
};

struct MenuItem {
  QString code;
  QString title;
};

// The catalogue language of the first preferred system language, unless it is English or Hindi.
std::optional<SupportedLanguage> offeredSystemLanguage(const QStringList& preferredLanguages);
// A spoken-language profile of a catalogue language that has no row of its own.
std::optional<SupportedLanguage> otherLanguage(const LanguageProfile& profile,
                                               const std::optional<SupportedLanguage>& systemLanguage);
// The rows, in order; names in `interfaceLanguage`.
std::vector<Row> rows(const LanguageProfile& profile, const QStringList& preferredLanguages,
                      const std::optional<QString>& interfaceLanguage);
// The catalogue without English and Hindi, by name in the interface language ignoring case
// (equal names keep the catalogue's order); "name · native name" where the two differ.
std::vector<MenuItem> menu(const std::optional<QString>& interfaceLanguage);
// The profile chosen when the step shows: the computer's language while no profile was ever saved.
std::optional<LanguageProfile> preselection(bool hasSavedProfile, const QStringList& preferredLanguages);

}  // namespace pellumar::app::OnboardingLanguageChoices
