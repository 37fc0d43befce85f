/*
 * Turns dictated English into written form line by line, and checks whether a candidate text still
 * carries the speaker's content. apply() takes a line through word spellings, filler removal by
 * sentence, number forms and punctuation. preservesContent() repeats that path without the filler
 * and punctuation steps and gives the result to TranscriptSemanticGuard as the reference. Both
 * pair text by lines, so the number of lines must stay the same. The word tables are built on
 * first use and then shared.
 */
#include "pellumar/core/text/cleanup/EnglishCleanupRules.h"

#include "pellumar/core/text/cleanup/CleanupNumbers.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/FillerEdit.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

#include <QHash>

namespace pellumar::EnglishCleanupRules {

namespace {

// Keys are lower case because words() looks them up by core. Plurals and mixed-case names need
// their own entry: toUpper() would turn «apis» into «APIS».
const QHash<QString, QString>& spellings() {
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> map;
    for (const char* acronym : {"api", "ci",  "ui",  "ux",  "qa",  "hdmi", "usb", "pdf", "url", "sql",  "aws", "gpu",
                                "cpu", "sdk", "ceo", "cto", "cfo", "coo",  "hr",  "faq", "eta", "vpn",  "ssh", "dns",
                                "kpi", "okr", "roi", "crm", "seo", "json", "http", "https", "html", "css", "ssd",
                                "ram", "llm", "nda", "sla", "b2b", "saas", "mvp", "pto", "etl", "vp"}) {
      const QString core = QString::fromLatin1(acronym);
      map.insert(core, core.toUpper());
    }
    map.insert("apis", "APIs");
    map.insert("kpis", "KPIs");
    map.insert("okrs", "OKRs");
    map.insert("ios", "iOS");
    map.insert("macos", "macOS");
    map.insert("wifi", "Wi-Fi");
    map.insert("iphone", "iPhone");
    map.insert("ipad", "iPad");
    map.insert("github", "GitHub");
    map.insert("testflight", "TestFlight");
    return map;
  }();
  return table;
}

// A key is two cores joined by one space. words() tests pairs of neighbours, so a key of three
// words would never match.
const QHash<QString, QString>& phraseSpellings() {
  static const QHash<QString, QString> table{
      {"test flight", "TestFlight"}, {"wi fi", "Wi-Fi"}, {"mind blowing", "mind-blowing"}};
  return table;
}

// A month name gets its capital after one of these words: «in march» becomes «in March», while «we
// march on» stays as it is.
const WordSet& monthLeads() {
  static const WordSet words{"in",   "for",   "since", "until", "by",      "of",     "from",   "next",
                             "last", "early", "late",  "mid",   "through", "before", "after",  "this"};
  return words;
}

// Words whose direct repetition counts as a stutter. «that» and «had» can properly stand twice, so
// they are absent and their repetition is kept.
const WordSet& stutterWords() {
  static const WordSet words{"i",  "the", "a",  "we", "he", "she", "it", "they", "to",
                             "and", "so", "my", "our", "is", "in", "on", "of",  "you"};
  return words;
}

// Apostrophes do not count as quotes, so a line with «don't» is still edited.
bool holdsQuoteOrCode(const QString& text) {
  return text.contains(QLatin1Char('"')) || text.contains(QChar(0x201C)) || text.contains(QChar(0x201D)) ||
         text.contains(QLatin1Char('`'));
}

QString applyToLine(const QString& text) {
  if (holdsQuoteOrCode(text)) return text;
  // The rewritten line is joined from words, so the indentation is measured here and put back in
  // front at the end.
  qsizetype lead = 0;
  while (lead < text.size() && text[lead].isSpace()) ++lead;
  QStringList result;
  // Sentences are cut again because permittedContent() returns one flat list.
  for (const QStringList& sentence : sentences(permittedContent(text))) result.append(punctuate(sentence));
  // With no words left the line goes back unchanged, which also keeps front() below off an empty
  // list.
  if (result.isEmpty()) return text;
  result.front() = capitalized(result.front());
  return text.left(lead) + result.join(QLatin1Char(' '));
}

}  // namespace

QString apply(const QString& text) {
  if (text.trimmed().isEmpty()) return text;
  if (text.contains(QLatin1Char('\n'))) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // Empty lines are skipped but stay in the list, which keeps the line count. The pieces hold no
    // newline, so the recursion goes one level deep.
    for (QString& line : lines) {
      if (!line.isEmpty()) line = apply(line);
    }
    return lines.join(QLatin1Char('\n'));
  }
  return applyToLine(text);
}

bool preservesContent(const QString& original, const QString& candidate) {
  if (original == candidate) return true;
  if (original.contains(QLatin1Char('\n')) || candidate.contains(QLatin1Char('\n'))) {
    const QStringList before = original.split(QLatin1Char('\n'));
    const QStringList after = candidate.split(QLatin1Char('\n'));
    // Lines are compared by index, so a differing count cannot be paired and fails at once.
    if (before.size() != after.size()) return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
      if (!preservesContent(before[i], after[i])) return false;
    }
    return true;
  }
  // applyToLine() leaves such a line untouched, so the one acceptable candidate is the identical
  // text, already accepted above.
  if (holdsQuoteOrCode(original)) return false;
  // The candidate is measured against the speaker's own words with only the rewrites that keep
  // every word (spellings, digits); each word it lacks must be a filler in the speaker's context.
  const QStringList spoken = numbers(words(splitWords(original)));
  const QString reference = spoken.join(QLatin1Char(' '));
  return TranscriptSemanticGuard::preservesProtectedTerms(reference, candidate) &&
         TranscriptSemanticGuard::dropsOnlyFillers(spoken, candidate) &&
         TranscriptSemanticGuard::preservesDictationFormatting(reference, candidate, QStringLiteral("en"));
}

// fillerEdit() treats the first word it gets as an opening, so it must be called sentence by
// sentence. Numbers come last, when a filler between two number words is already gone.
QStringList permittedContent(const QString& text) {
  QStringList edited;
  for (const QStringList& sentence : sentences(words(splitWords(text)))) edited.append(fillerEdit(sentence).output);
  return numbers(edited);
}

QStringList words(const QStringList& list) {
  // Read through `at`: only the rare capitalised word after «dr» changes the list, and only then
  // is the caller's list copied.
  QStringList input = list;
  const auto at = [&input](qsizetype i) -> const QString& { return input.at(i); };
  QStringList output;
  output.reserve(input.size());
  const qsizetype n = input.size();
  for (qsizetype i = 0; i < n; ++i) {
    QString word = at(i);
    const QString c = core(word);
    // A mark after the first word blocks the merge. The marks of the second word are carried over,
    // so «wi fi.» becomes «Wi-Fi.».
    if (i + 1 < n && trailing(word).isEmpty()) {
      const auto phrase = phraseSpellings().constFind(c + QLatin1Char(' ') + core(at(i + 1)));
      if (phrase != phraseSpellings().constEnd()) {
        output.append(*phrase + trailing(at(i + 1)));
        ++i;
        continue;
      }
    }
    const auto spelled = spellings().constFind(c);
    if ((c == QLatin1String("i") && word.startsWith(QLatin1Char('i'))) ||
        (c.startsWith(QLatin1String("i'")) && word.startsWith(QLatin1String("i'")))) {
      word = QLatin1Char('I') + word.mid(1);
    } else if (spelled != spellings().constEnd() && word.toLower().startsWith(c)) {
      // The core is swapped and whatever follows it stays: «api,» becomes «API,».
      word = *spelled + word.mid(c.size());
    } else if (months().contains(c) && c != QLatin1String("may") && !output.isEmpty() &&
               monthLeads().contains(core(output.last()))) {
      word = capitalized(word);
    } else if (c == QLatin1String("dr") && i + 1 < n) {
      // Written ahead into the copy so that the next turn of the loop reads it: «dr smith» gives
      // «Dr. Smith». A «dr» at the end of the list is left alone.
      input[i + 1] = capitalized(input[i + 1]);
      word = QStringLiteral("Dr.");
    }
    // Compared with the last kept word, so «the the the» shrinks to one «the». A mark in between,
    // as in «so, so», keeps both.
    if (!output.isEmpty() && stutterWords().contains(c) && core(output.last()) == c && trailing(output.last()).isEmpty()) {
      continue;
    }
    output.append(word);
  }
  return output;
}

QList<QStringList> sentences(const QStringList& list) {
  QList<QStringList> result;
  QStringList current;
  for (const QString& word : list) {
    current.append(word);
    if (closesSentence(word)) {
      result.append(current);
      current.clear();
    }
  }
  // A last sentence without a closing mark is still returned, so no word is lost.
  if (!current.isEmpty()) result.append(current);
  return result;
}

}  // namespace pellumar::EnglishCleanupRules
