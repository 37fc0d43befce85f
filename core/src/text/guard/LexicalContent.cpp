#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include "base/CaseFolding.h"
#include "base/IcuText.h"
#include "base/TextRuns.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace pellumar::TranscriptSemanticGuard {

namespace {

struct Expansion {
  const char* pattern;
  const char* replacement;
  // Text every match holds, ignoring case: a text without it is spared the pattern.
  const char* holds;
};

// Takes its token by value: the run cut from the text is lower-cased in place, not copied again.
QString normalized(QString token) {
  QString text = std::move(token).toLower();
  text.replace(QChar(0x2019), QLatin1Char('\''));
  return text;
}

// `normalized` of a run of the text, written straight into its own string: most runs are ASCII,
// whose lower case is that of A to Z alone, and a run with a curly apostrophe or any other
// character goes the general way.
QString normalizedRun(const char16_t* run, qsizetype size) {
  QString text(size, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t unit = run[i];
    if (unit >= 0x80) return normalized(QString(reinterpret_cast<const QChar*>(run), size));
    out[i] = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
  }
  return text;
}

QHash<QString, int> contractions(const QString& input) {
  static const CompiledRegex pattern = RegexCache::expression(QStringLiteral("(?i)\\b[a-z]+'(?:t|re|m|ll|ve|s|d)\\b"));
  static const QStringList counted{"it's",   "that's", "what's",  "there's", "here's", "he's",
                                   "she's",  "who's",  "where's", "how's",   "let's"};
  QString text = input;
  text.replace(QChar(0x2019), QLatin1Char('\''));
  QHash<QString, int> counts;
  if (!pattern) return counts;
  // A contraction holds an apostrophe and no blank, and a blank reads as the edge of the text to
  // the word boundaries at either end of one: searching only the blank-free runs with an
  // apostrophe finds what a search of the whole text finds. Lower case maps each character on its
  // own and keeps a blank a blank, so only those runs are lowered, each on its own.
  const qsizetype size = text.size();
  for (qsizetype apostrophe = text.indexOf(QLatin1Char('\'')); apostrophe >= 0;) {
    qsizetype start = apostrophe;
    while (start > 0 && !textruns::isPatternSpace(text[start - 1].unicode())) --start;
    qsizetype end = apostrophe + 1;
    while (end < size && !textruns::isPatternSpace(text[end].unicode())) ++end;
    apostrophe = end < size ? text.indexOf(QLatin1Char('\''), end) : -1;
    const QString piece = text.mid(start, end - start).toLower();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString view = icutext::view(piece);
    const Regex::ScopedMatcher matcher(pattern, view);
    if (!matcher) return counts;
    while (matcher->find(status) && U_SUCCESS(status)) {
      const QString match = piece.mid(matcher->start(status), matcher->end(status) - matcher->start(status));
      if (match.endsWith(QLatin1String("'s")) && !counted.contains(match)) continue;
      ++counts[match];
    }
  }
  return counts;
}

// `Regex::replacingMatches` of one contraction row, searched only in the blank-free runs that
// hold its literal: no match holds a blank, and a blank reads to a word boundary as the edge of
// the text does, so each run's matches are those the whole text's search finds there. Searching
// a whole dictation for «(\w+)n't» tries the pattern at every word; for an ASCII text (whose
// caseless matches are the plain caseless ones) only a few runs are searched.
QString expandedInRuns(const QString& text, const CompiledRegex& pattern, const QString& replacement, QLatin1String holds) {
  QString result;
  qsizetype copied = 0;
  for (const Regex::RegexSpan& run : textruns::nonBlankRuns(text)) {
    const QStringView piece = QStringView(text).mid(run.start, run.end - run.start);
    if (!piece.contains(holds, Qt::CaseInsensitive)) continue;
    const QString pieceText = piece.toString();
    const QString rewritten = Regex::replacingMatches(pattern, pieceText, replacement);
    if (rewritten == pieceText) continue;
    result.append(QStringView(text).mid(copied, run.start - copied));
    result.append(rewritten);
    copied = run.end;
  }
  if (copied == 0 && result.isEmpty()) return text;
  result.append(QStringView(text).mid(copied));
  return result;
}

}  // namespace

QList<Token> tokens(const QString& text) {
  // Runs of letters, marks and digits, joined by a single apostrophe between two of them: what
  // "[\p{L}\p{M}\p{N}]+(?:['’][\p{L}\p{M}\p{N}]+)*" finds, read in one walk over the text.
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const int32_t size = static_cast<int32_t>(text.size());
  const auto wordCharacterAt = [&](int32_t at, int32_t* next) {
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    *next = at;
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
  };
  QList<Token> result;
  // About one word in six characters of dictated text: the list grows once or not at all.
  result.reserve(size / 6 + 1);
  int32_t at = 0;
  while (at < size) {
    int32_t next = 0;
    if (!wordCharacterAt(at, &next)) {
      at = next;
      continue;
    }
    const int32_t start = at;
    at = next;
    while (at < size) {
      if (wordCharacterAt(at, &next)) {
        at = next;
      } else if ((units[at] == u'\'' || units[at] == u'\u2019') && at + 1 < size && wordCharacterAt(at + 1, &next)) {
        at = next;
      } else {
        break;
      }
    }
    result.append({normalizedRun(units + start, at - start), start, at - start});
  }
  return result;
}

QStringList normalizedTokens(const QString& text) {
  QStringList result;
  for (const Token& token : tokens(text)) result.append(token.text);
  return result;
}

bool preservesLexicalContent(const QString& original, const QString& candidate) {
  return normalizedTokens(original) == normalizedTokens(candidate);
}

bool keepsContractions(const QString& original, const QString& candidate) {
  const QHash<QString, int> had = contractions(original);
  const QHash<QString, int> has = contractions(candidate);
  for (auto it = had.constBegin(); it != had.constEnd(); ++it) {
    if (has.value(it.key()) < it.value()) return false;
  }
  return true;
}

QString expandingContractions(const QString& input) {
  static const Expansion rows[] = {
      {"(?i)\\bcan't\\b", "can not", "can't"},     {"(?i)\\bcannot\\b", "can not", "cannot"},
      {"(?i)\\bwon't\\b", "will not", "won't"},    {"(?i)\\bshan't\\b", "shall not", "shan't"},
      {"(?i)\\b(\\w+)n't\\b", "$1 not", "n't"},   {"(?i)\\b(\\w+)'re\\b", "$1 are", "'re"},
      {"(?i)\\bi'm\\b", "i am", "i'm"},            {"(?i)\\b(\\w+)'ll\\b", "$1 will", "'ll"},
      {"(?i)\\b(\\w+)'ve\\b", "$1 have", "'ve"},  {"(?i)\\blet's\\b", "let us", "let's"},
      {"(?i)\\b(it|that|what|there|here|he|she|who|where|how)'s\\b", "$1 is", "'s"},
  };
  QString text = input;
  text.replace(QChar(0x2019), QLatin1Char('\''));
  const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
  // The text folded once for the rows' caseless literals (all folded already), and again only
  // after a row changed it. For a text none of whose characters folds to more than one, a folded
  // search answers what the caseless one does; for any other the caseless search is asked.
  std::optional<casefolding::FoldedText> folded;
  for (const Expansion& row : rows) {
    const QLatin1String holds(row.holds);
    if (!folded) folded.emplace(text);
    const bool held = folded->expands() ? text.contains(holds, Qt::CaseInsensitive) : folded->mayContain(QString(holds));
    if (!held) continue;
    const CompiledRegex pattern = RegexCache::expression(QString::fromLatin1(row.pattern));
    const QString replacement = QString::fromLatin1(row.replacement);
    QString expanded = ascii ? expandedInRuns(text, pattern, replacement, holds) : Regex::replacingMatches(pattern, text, replacement);
    if (expanded != text) folded.reset();
    text = std::move(expanded);
  }
  return text;
}

}  // namespace pellumar::TranscriptSemanticGuard
