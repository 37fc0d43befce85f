/*
 * Picks from a list of supported speech locales the one that best fits a language code. identifier
 * unifies the separators, settles on a target language and keeps the locales that share its base
 * language. It then ranks them by the user's preferred languages, the region code, a common
 * variant and finally list order. The result is spelled with dashes even where the supported list
 * used underscores.
 */
#include "pellumar/core/language/SpeechLocaleChoice.h"

#include <algorithm>

namespace pellumar::SpeechLocaleChoice {

namespace {

// Cuts at the first dash, so zh-Hans-CN gives zh. The input must already be normalized: en_US has
// no dash and would come back whole as en_us.
QString baseLanguage(const QString& normalizedIdentifier) {
  const qsizetype dash = normalizedIdentifier.indexOf(QLatin1Char('-'));
  return (dash < 0 ? normalizedIdentifier : normalizedIdentifier.left(dash)).toLower();
}

bool isAsciiLetters(const QString& part) {
  return std::all_of(part.cbegin(), part.cend(), [](QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
  });
}

bool isAsciiDigits(const QString& part) {
  return std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

}  // namespace

// Keys are lower-case base codes, the form baseLanguage returns. A base without an entry falls
// through to the first candidate in identifier.
const QHash<QString, QString>& commonVariants() {
  static const QHash<QString, QString> variants{
      {u"en"_qs, u"en-US"_qs}, {u"pt"_qs, u"pt-BR"_qs}, {u"es"_qs, u"es-ES"_qs}, {u"fr"_qs, u"fr-FR"_qs},
      {u"de"_qs, u"de-DE"_qs}, {u"it"_qs, u"it-IT"_qs}, {u"nl"_qs, u"nl-NL"_qs}, {u"sv"_qs, u"sv-SE"_qs},
      {u"ja"_qs, u"ja-JP"_qs}, {u"ko"_qs, u"ko-KR"_qs}, {u"ar"_qs, u"ar-SA"_qs}, {u"hi"_qs, u"hi-IN"_qs},
      {u"ru"_qs, u"ru-RU"_qs}, {u"tr"_qs, u"tr-TR"_qs}, {u"pl"_qs, u"pl-PL"_qs}, {u"zh"_qs, u"zh-CN"_qs},
      {u"da"_qs, u"da-DK"_qs}, {u"nb"_qs, u"nb-NO"_qs}, {u"fi"_qs, u"fi-FI"_qs}, {u"el"_qs, u"el-GR"_qs},
      {u"he"_qs, u"he-IL"_qs}, {u"th"_qs, u"th-TH"_qs}, {u"hu"_qs, u"hu-HU"_qs}, {u"hr"_qs, u"hr-HR"_qs},
      {u"vi"_qs, u"vi-VN"_qs}, {u"id"_qs, u"id-ID"_qs}, {u"ms"_qs, u"ms-MY"_qs}, {u"uk"_qs, u"uk-UA"_qs},
      {u"cs"_qs, u"cs-CZ"_qs}, {u"ro"_qs, u"ro-RO"_qs}, {u"sk"_qs, u"sk-SK"_qs}, {u"ca"_qs, u"ca-ES"_qs},
  };
  return variants;
}

QString normalized(const QString& identifier) {
  QString result = identifier;
  result.replace(QLatin1Char('_'), QLatin1Char('-'));
  return result;
}

// Skips the language part and judges the others by shape alone: zh-Hans-CN gives CN because Hans
// has four letters, and es-419 gives 419. It splits on dashes, so underscores must be replaced
// first.
std::optional<QString> region(const QString& identifier) {
  const QStringList parts = identifier.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if ((part.size() == 2 && isAsciiLetters(part)) || (part.size() == 3 && isAsciiDigits(part))) return part.toUpper();
  }
  return std::nullopt;
}

std::optional<QString> identifier(const QString& languageCode, const QStringList& supported,
                                  const QStringList& preferredLanguages, const std::optional<QString>& regionCode) {
  QStringList locales;
  for (const QString& locale : supported) locales.append(normalized(locale));

  QString target;
  if (languageCode == QLatin1String("auto")) {
    for (const QString& preferred : preferredLanguages) {
      const QString candidate = normalized(preferred);
      const QString base = baseLanguage(candidate);
      // The order of preferredLanguages decides: the first one whose base language has a supported
      // locale becomes the target, and those without one are passed over.
      if (std::any_of(locales.cbegin(), locales.cend(), [&](const QString& l) { return baseLanguage(l) == base; })) {
        target = candidate;
        break;
      }
    }
    // With no usable preferred language the choice falls to English, first en-US and then the
    // first English locale in the list. Without English there is no answer.
    if (target.isEmpty()) {
      if (locales.isEmpty()) return std::nullopt;
      if (locales.contains(QStringLiteral("en-US"))) return QStringLiteral("en-US");
      for (const QString& locale : locales) {
        if (baseLanguage(locale) == QLatin1String("en")) return locale;
      }
      return std::nullopt;
    }
  } else {
    target = normalized(languageCode);
  }

  // From here only the base language of target counts. Under auto, the region of a preferred
  // language comes back in through the loop over preferredLanguages.
  const QString targetBase = baseLanguage(target);
  QStringList candidates;
  for (const QString& locale : locales) {
    if (baseLanguage(locale) == targetBase) candidates.append(locale);
  }
  if (candidates.isEmpty()) return std::nullopt;

  const auto firstEqualIgnoringCase = [&candidates](const QString& wanted) -> std::optional<QString> {
    for (const QString& candidate : candidates) {
      if (candidate.compare(wanted, Qt::CaseInsensitive) == 0) return candidate;
    }
    return std::nullopt;
  };
  const auto firstInRegion = [&candidates](const QString& wanted) -> std::optional<QString> {
    for (const QString& candidate : candidates) {
      if (region(candidate) == wanted) return candidate;
    }
    return std::nullopt;
  };

  // An exact match beats a region match within each preferred language. Preferred zh-Hans-CN still
  // finds zh-CN through its region. With candidates en-US and en-GB, preferred en-AU finds
  // nothing, and a region code of gb then selects en-GB.
  for (const QString& preferred : preferredLanguages) {
    const QString variant = normalized(preferred);
    if (baseLanguage(variant) != targetBase) continue;
    if (auto exact = firstEqualIgnoringCase(variant)) return exact;
    if (const auto preferredRegion = region(variant)) {
      if (auto sameRegion = firstInRegion(*preferredRegion)) return sameRegion;
    }
  }
  if (regionCode) {
    if (auto sameRegion = firstInRegion(regionCode->toUpper())) return sameRegion;
  }
  const auto variant = commonVariants().constFind(targetBase);
  if (variant != commonVariants().constEnd()) {
    if (auto common = firstEqualIgnoringCase(variant.value())) return common;
  }
  // The list cannot be empty here, because the empty case returned earlier.
  return candidates.first();
}

}  // namespace pellumar::SpeechLocaleChoice
