/*
 * Checks whether a transcript is written in the script its language calls for. The expected script
 * comes from a profile or from a table keyed by base language code, and scriptMatches compares the
 * share of fitting letters with requiredShare. The mismatch overloads return the expected script
 * on failure, and validate turns that into an engine error. Having no expected script, no text or
 * too few letters counts as a match, so unclear cases pass.
 */
#include "pellumar/core/language/TranscriptLanguageGuard.h"

#include "pellumar/core/base/EnumTable.h"

#include <unicode/uchar.h>

#include <QHash>

#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::TranscriptLanguageGuard {

namespace {

// The enumerator values index perClass in scriptMatches, so a new class also needs a larger array
// there.
enum class LetterClass { latinAndOther, arabic, cyrillic, han, kana, hangul, devanagari };

LetterClass letterClass(char32_t scalar) {
  // The range also spans signs such as [ and ×, but scriptMatches passes in alphabetic code points
  // only.
  if ((scalar >= 0x41 && scalar <= 0x24F) || (scalar >= 0x1E00 && scalar <= 0x1EFF)) return LetterClass::latinAndOther;
  if (scalar >= 0x600 && scalar <= 0x6FF) return LetterClass::arabic;
  if (scalar >= 0x400 && scalar <= 0x4FF) return LetterClass::cyrillic;
  if ((scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0x3400 && scalar <= 0x4DBF)) return LetterClass::han;
  if (scalar >= 0x3040 && scalar <= 0x30FF) return LetterClass::kana;
  if (scalar >= 0xAC00 && scalar <= 0xD7AF) return LetterClass::hangul;
  if (scalar >= 0x900 && scalar <= 0x97F) return LetterClass::devanagari;
  // Greek, Hebrew, Thai, other Indic scripts and the rest count with Latin.
  return LetterClass::latinAndOther;
}

const QHash<QString, Script>& scriptByBaseCode() {
  // A language without an entry has no expected script and its transcripts go unchecked; el is one
  // example.
  static const QHash<QString, Script> table = [] {
    QHash<QString, Script> codes;
    const auto add = [&codes](Script script, std::initializer_list<const char*> list) {
      for (const char* code : list) codes.insert(QString::fromLatin1(code), script);
    };
    add(Script::latin, {"en", "es", "fr", "de", "it", "pt", "nl", "pl", "da", "sv", "no", "nb", "fi", "cs", "sk", "ro",
                        "hu", "et", "lv", "lt", "sl", "hr", "ca", "gl", "eu", "tr", "vi", "id", "ms", "sw", "tl", "af",
                        "sq", "az", "uz", "mt", "yo", "ha", "so", "sn", "ln", "su", "mg", "tk", "ht", "mi", "bs", "lb",
                        "ig", "zu", "xh", "rw", "om", "wo", "ny", "lg", "ak", "ff", "st", "tn", "qu", "gn", "ay", "sm",
                        "fj"});
    add(Script::cyrillic, {"ru", "uk", "bg", "sr", "mk", "be", "kk", "mn", "tg", "tt", "ky"});
    add(Script::arabic, {"ar", "fa", "ur", "ps", "sd"});
    add(Script::han, {"zh"});
    add(Script::kana, {"ja"});
    add(Script::hangul, {"ko"});
    add(Script::devanagari, {"hi"});
    return codes;
  }();
  return table;
}

constexpr auto rawValues = makeEnumTable<Script>({
    {Script::latin, "latin"},
    {Script::cyrillic, "cyrillic"},
    {Script::arabic, "arabic"},
    {Script::han, "han"},
    {Script::kana, "kana"},
    {Script::hangul, "hangul"},
    {Script::devanagari, "devanagari"},
});

}  // namespace

QString toString(Script script) { return rawValues.toString(script); }

std::optional<Script> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

std::optional<Script> matching(const QString& languageCode) {
  // Regional codes share the entry of their base: zh-TW is looked up as zh. The lookup is
  // case-sensitive and only a dash separates the parts.
  const qsizetype dash = languageCode.indexOf(QLatin1Char('-'));
  const QString base = dash < 0 ? languageCode : languageCode.left(dash);
  const auto it = scriptByBaseCode().constFind(base);
  if (it == scriptByBaseCode().constEnd()) return std::nullopt;
  return it.value();
}

bool scriptMatches(const QString& text, std::optional<Script> expected) {
  if (!expected || text.isEmpty()) return true;
  int total = 0;
  std::array<int, 7> perClass{};
  for (const char32_t scalar : text.toUcs4()) {
    // Digits, spaces and punctuation stay out of the total, so a transcript full of numbers is
    // judged by its letters alone.
    if (!u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC)) continue;
    ++total;
    ++perClass[static_cast<size_t>(letterClass(scalar))];
  }
  // Too few letters say little about the script. With a positive minimumLetterCount this also
  // keeps the division below from having a zero total.
  if (total < minimumLetterCount) return true;
  const auto count = [&perClass](LetterClass letter) { return perClass[static_cast<size_t>(letter)]; };
  int matched = 0;
  switch (*expected) {
    case Script::latin:
      matched = count(LetterClass::latinAndOther);
      break;
    case Script::cyrillic:
      matched = count(LetterClass::cyrillic);
      break;
    case Script::arabic:
      matched = count(LetterClass::arabic);
      break;
    case Script::han:
      matched = count(LetterClass::han);
      break;
    case Script::kana:
      // Japanese mixes kana with kanji.
      matched = count(LetterClass::kana) + count(LetterClass::han);
      break;
    case Script::hangul:
      matched = count(LetterClass::hangul);
      break;
    case Script::devanagari:
      matched = count(LetterClass::devanagari);
      break;
  }
  // The casts avoid integer division: 9 fitting letters out of 10 give 0.9 instead of 0. A share
  // equal to requiredShare passes.
  return static_cast<double>(matched) / static_cast<double>(total) >= requiredShare;
}

std::optional<Script> mismatch(const LanguageProfile& profile, const QString& text) {
  const std::optional<Script> expected = profile.expectedScript();
  // A translating profile may produce Latin text although the expected script is that of the
  // spoken language. Where cyrillic is expected, English text passes here, Russian text passes the
  // next test, and Japanese text makes the function return cyrillic.
  if (profile.shouldTranslateToEnglish() && scriptMatches(text, Script::latin)) return std::nullopt;
  if (scriptMatches(text, expected)) return std::nullopt;
  return expected;
}

// Without a profile there is no output mode to consult, so hi expects Devanagari here, while a
// Hinglish profile expects Latin in the other overload.
std::optional<Script> mismatch(const QString& languageCode, const QString& text) {
  const std::optional<Script> expected = matching(languageCode);
  if (scriptMatches(text, expected)) return std::nullopt;
  return expected;
}

// The mismatch error carries this text, for example CYRILLIC for a transcript that should have
// been Cyrillic.
QString mismatchText(Script expected) { return toString(expected).toUpper(); }

namespace {

Status<EngineError> verdict(std::optional<Script> failed) {
  if (!failed) return Done{};
  return unexpected(EngineError::transcriptionLanguageMismatch(mismatchText(*failed)));
}

}  // namespace

Status<EngineError> validate(const LanguageProfile& profile, const QString& text) {
  return verdict(mismatch(profile, text));
}

Status<EngineError> validate(const QString& languageCode, const QString& text) {
  return verdict(mismatch(languageCode, text));
}

}  // namespace pellumar::TranscriptLanguageGuard
