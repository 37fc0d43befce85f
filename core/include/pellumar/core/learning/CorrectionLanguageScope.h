#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

struct LanguageProfile;

// The language a Dictionary word or a replacement rule belongs to: every language, Hinglish, or
// one language by its two-letter code. Stored by its raw value, which is also its identity.
enum class CorrectionLanguageScope {
  all,
  hinglish,
  english,
  spanish,
  french,
  german,
  portuguese,
  italian,
  hindi,
  japanese,
  chinese,
  korean,
  russian,
  arabic,
};

namespace CorrectionLanguageScopes {

// In the order the scope pickers list them.
inline constexpr std::array<CorrectionLanguageScope, 14> allCases{
    CorrectionLanguageScope::all,      CorrectionLanguageScope::hinglish,   CorrectionLanguageScope::english,
    CorrectionLanguageScope::spanish,  CorrectionLanguageScope::french,     CorrectionLanguageScope::german,
    CorrectionLanguageScope::portuguese, CorrectionLanguageScope::italian,  CorrectionLanguageScope::hindi,
    CorrectionLanguageScope::japanese, CorrectionLanguageScope::chinese,    CorrectionLanguageScope::korean,
    CorrectionLanguageScope::russian,  CorrectionLanguageScope::arabic,
};

// "all", "hinglish" or the language code.
QString toString(CorrectionLanguageScope scope);
inline QString id(CorrectionLanguageScope scope) { return toString(scope); }
// Exactly one of the fourteen raw values (case-sensitive: "EN" is no scope).
std::optional<CorrectionLanguageScope> fromString(const QString& rawValue);

// Localized: "All languages", "Hinglish only", "German only", ...
QString displayName(CorrectionLanguageScope scope);
// Localized short label: "All", "Hinglish", or the display name without its " only".
QString badge(CorrectionLanguageScope scope);

// Whether an entry of `scope` is used while dictating under `active`: an `all` entry always is, any
// other only under its own scope (so under `all` only `all` entries are).
bool applies(CorrectionLanguageScope scope, CorrectionLanguageScope active);

// The scope a dictation of this profile corrects under: Hinglish for "hi" written in Latin letters,
// otherwise the scope of the input code's first two letters, and `all` for any other code ("auto").
CorrectionLanguageScope forProfile(const LanguageProfile& profile);

}  // namespace CorrectionLanguageScopes

}  // namespace pellumar
