/*
 * Converts a language scope to its stored text and its translated labels, and decides where a
 * scope applies. One table serves both directions of the stored form, while the badge is cut from
 * the display name so that the two labels stay in step. forProfile reads a profile's language code
 * back through the same table, so the two-letter raw values serve for storage and for lookup
 * alike.
 */
#include "pellumar/core/learning/CorrectionLanguageScope.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::CorrectionLanguageScopes {

namespace {

// The language entries must stay lower-case two-letter codes: forProfile cuts an input language
// code to that shape before it looks here.
constexpr auto rawValues = makeEnumTable<CorrectionLanguageScope>({
    {CorrectionLanguageScope::all, "all"},
    {CorrectionLanguageScope::hinglish, "hinglish"},
    {CorrectionLanguageScope::english, "en"},
    {CorrectionLanguageScope::spanish, "es"},
    {CorrectionLanguageScope::french, "fr"},
    {CorrectionLanguageScope::german, "de"},
    {CorrectionLanguageScope::portuguese, "pt"},
    {CorrectionLanguageScope::italian, "it"},
    {CorrectionLanguageScope::hindi, "hi"},
    {CorrectionLanguageScope::japanese, "ja"},
    {CorrectionLanguageScope::chinese, "zh"},
    {CorrectionLanguageScope::korean, "ko"},
    {CorrectionLanguageScope::russian, "ru"},
    {CorrectionLanguageScope::arabic, "ar"},
});

QString translated(const char* text) { return QCoreApplication::translate("CorrectionLanguageScope", text); }

}  // namespace

QString toString(CorrectionLanguageScope scope) { return rawValues.toString(scope); }

std::optional<CorrectionLanguageScope> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(CorrectionLanguageScope scope) {
  switch (scope) {
    case CorrectionLanguageScope::all:
      return translated("All languages");
    case CorrectionLanguageScope::hinglish:
      return translated("Hinglish only");
    case CorrectionLanguageScope::english:
      return translated("English only");
    case CorrectionLanguageScope::spanish:
      return translated("Spanish only");
    case CorrectionLanguageScope::french:
      return translated("French only");
    case CorrectionLanguageScope::german:
      return translated("German only");
    case CorrectionLanguageScope::portuguese:
      return translated("Portuguese only");
    case CorrectionLanguageScope::italian:
      return translated("Italian only");
    case CorrectionLanguageScope::hindi:
      return translated("Hindi only");
    case CorrectionLanguageScope::japanese:
      return translated("Japanese only");
    case CorrectionLanguageScope::chinese:
      return translated("Chinese only");
    case CorrectionLanguageScope::korean:
      return translated("Korean only");
    case CorrectionLanguageScope::russian:
      return translated("Russian only");
    case CorrectionLanguageScope::arabic:
      return translated("Arabic only");
  }
  // Reached only by a value outside the enumeration. Leaving out a default case lets a compiler
  // warn when a new scope has no label.
  return {};
}

QString badge(CorrectionLanguageScope scope) {
  switch (scope) {
    case CorrectionLanguageScope::all:
      return translated("All");
    case CorrectionLanguageScope::hinglish:
      return translated("Hinglish");
    // In English, "German only" loses " only" and leaves "German". The translated " only" has to
    // match the text inside the translated display name, or nothing is removed.
    default:
      // A translation may place its "only" anywhere, so the word is removed wherever it stands.
      return displayName(scope).remove(translated(" only"));
  }
}

// The test is not symmetric. An entry for all languages applies under any active scope, but with
// all as the active scope a German entry does not apply.
bool applies(CorrectionLanguageScope scope, CorrectionLanguageScope active) {
  return scope == CorrectionLanguageScope::all || scope == active;
}

CorrectionLanguageScope forProfile(const LanguageProfile& profile) {
  if (profile.isHinglish()) return CorrectionLanguageScope::hinglish;
  // "en-US" becomes "en" and gives the English scope. A code whose first two letters have no
  // entry, such as "pl", falls back to all.
  const QString prefix = profile.inputLanguageCode.left(2).toLower();
  // Only the language scopes are reached this way: "hinglish" and "all" are longer than two letters.
  return fromString(prefix).value_or(CorrectionLanguageScope::all);
}

}  // namespace pellumar::CorrectionLanguageScopes
