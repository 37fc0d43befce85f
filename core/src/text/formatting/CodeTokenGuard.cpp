/*
 * Puts code-like words back to the spelling they had in the original text after other steps have
 * rewritten it. Tokens are picked from the original by shape, once wrapping punctuation is
 * stripped, then matched in the candidate without regard to case and overwritten.
 */
#include "pellumar/core/text/formatting/CodeTokenGuard.h"

#include <QStringList>

#include "pellumar/core/base/RegexCache.h"
#include "base/TextRuns.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::CodeTokenGuard {

bool isCodeShaped(const QString& token) {
  if (token.size() < 2) return false;
  if (token.startsWith(QLatin1Char('-'))) return true;
  if (token.contains(QLatin1Char('_')) || token.contains(QLatin1Char('/')) || token.contains(QLatin1Char('`'))) return true;
  bool innerCapital = false;
  bool lower = false;
  for (qsizetype i = 0; i < token.size(); ++i) {
    if (i > 0 && token.at(i).isUpper()) innerCapital = true;
    if (token.at(i).isLower()) lower = true;
  }
  if (innerCapital && lower) return true;
  // A dot counts only between the ends: «main.cpp» qualifies, «end.» does not.
  return token.mid(1, token.size() - 2).contains(QLatin1Char('.'));
}

QString restoringCodeSpellings(const QString& original, const QString& candidate) {
  static const QString wrapping = QStringLiteral(",;:!?\"'()");
  QStringList kept;
  for (const QString& piece : textruns::blankSeparatedWords(original)) {
    const QString token = spacing::trimmedOf(piece, wrapping);
    if (isCodeShaped(token) && !kept.contains(token)) kept.append(token);
  }
  QString result = candidate;
  for (const QString& token : kept) {
    // The look-arounds keep a token from matching inside a longer word; a dot may follow it, so a
    // token that ends a sentence still matches.
    const CompiledRegex spelling = RegexCache::expression(
        QStringLiteral("(?<![\\w.-])") + Regex::escapedPattern(token) + QStringLiteral("(?![\\w-])"), UREGEX_CASE_INSENSITIVE);
    result = Regex::replacingMatches(spelling, result, Regex::literalReplacement(token));
  }
  return result;
}

}  // namespace pellumar::CodeTokenGuard
