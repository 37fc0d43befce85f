/*
 * Replaces a weekday, month, relative day or number by another of its kind that the speaker names
 * after a cue, as in "on Monday, no, Tuesday". apply() settles the language, lets the English
 * clock times go first, and stops early when no cue is present. Otherwise it runs corrected() for
 * one kind after another, each on the result of the last. patternFor() builds the expression from
 * the language table, and its group order is a contract with corrected().
 */
#include "pellumar/core/text/corrections/MeantCorrections.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/corrections/EnglishTimeCorrections.h"


#include <QHash>
#include <QList>

#include <algorithm>
#include <memory>

namespace pellumar::MeantCorrections {

namespace {

// What one language needs for its patterns. The table fills it by position, so the order of the
// fields matters.
struct Language {
  // Plain text: cueAlternation() escapes it and allows commas between the words.
  QStringList cues;
  // One list for each kind; a value is replaced only by a value from the same list. The entries go
  // into the pattern unescaped and may be expressions, but a capturing group in one would shift
  // the group numbers that corrected() reads.
  QList<QStringList> kinds;
  // Selects the short pattern without word boundaries, for text written without spaces.
  bool unspaced = false;
  // Endings that may follow the first value and are dropped with it. When there are some, the
  // spaced pattern also lets letters follow the second value.
  QStringList particles;
  // Read only for unspaced languages; the spaced pattern asks for a pause mark in any case.
  bool pauseRequired = false;
};

QStringList list(std::initializer_list<const char*> words) {
  QStringList result;
  for (const char* word : words) result.append(QString::fromUtf8(word));
  return result;
}

const QHash<QString, Language>& languages() {
  static const QHash<QString, Language> table = [] {
    QHash<QString, Language> t;
    // Takes "7", "2024", "5:30" and "5.30".
    const char* digits = "\\d{1,4}(?:[:.]\\d{2})?";
    // "oops" and "correction" are cues for clock times but not here, so the two English lists are
    // not interchangeable.
    t.insert("en", {list({"no wait", "no sorry", "no", "sorry", "i mean", "i meant", "or rather", "rather", "make that",
                          "scratch that", "actually"}),
                    {list({"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}),
                     list({"january", "february", "march", "april", "may", "june", "july", "august", "september",
                           "october", "november", "december"}),
                     list({"today", "tomorrow", "tonight", "yesterday"}),
                     list({digits, "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                           "eleven", "twelve", "twenty", "thirty", "forty", "fifty"})},
                    false, {}, false});
    // "heute" stands before "heute abend", yet nothing is lost: in "morgen, nein, heute abend" the
    // match ends after "heute", and "abend" simply stays in the text behind it.
    t.insert("de", {list({"nein warte", "nein", "nee", "äh nein", "warte", "ich meine", "ich meinte", "besser gesagt",
                          "oder besser", "sorry", "entschuldigung", "korrigiere", "korrektur"}),
                    {list({"montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonnabend", "sonntag"}),
                     list({"januar", "jänner", "februar", "märz", "april", "mai", "juni", "juli", "august", "september",
                           "oktober", "november", "dezember"}),
                     list({"heute", "morgen", "übermorgen", "gestern", "vorgestern", "heute abend"}),
                     list({digits, "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun", "zehn",
                           "elf", "zwölf", "zwanzig", "dreißig", "vierzig", "fünfzig"})},
                    false, {}, false});
    t.insert("fr", {list({"non attends", "non pardon", "non", "attends", "pardon", "je veux dire", "je voulais dire",
                          "ou plutôt", "plutôt", "enfin", "désolé", "correction"}),
                    {list({"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"}),
                     list({"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
                           "octobre", "novembre", "décembre"}),
                     list({"aujourd'hui", "demain", "après-demain", "hier", "ce soir"}),
                     list({digits, "un", "une", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
                           "onze", "douze", "vingt", "trente", "quarante", "cinquante"})},
                    false, {}, false});
    // The pattern ignores case but not accents, so a spelling without the accent, such as
    // "miercoles", needs its own entry.
    t.insert("es", {list({"no espera", "no perdón", "no", "espera", "perdón", "perdon", "quiero decir", "quise decir",
                          "digo", "mejor dicho", "o sea", "corrijo", "corrección"}),
                    {list({"lunes", "martes", "miércoles", "miercoles", "jueves", "viernes", "sábado", "sabado",
                           "domingo"}),
                     list({"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
                           "setiembre", "octubre", "noviembre", "diciembre"}),
                     list({"hoy", "mañana", "pasado mañana", "ayer", "esta noche"}),
                     list({digits, "uno", "una", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve",
                           "diez", "once", "doce", "veinte", "treinta", "cuarenta", "cincuenta"})},
                    false, {}, false});
    t.insert("it", {list({"no aspetta", "no scusa", "no", "aspetta", "scusa", "scusate", "cioè", "volevo dire",
                          "intendo", "anzi", "o meglio", "correggo", "correzione"}),
                    {list({"lunedì", "lunedi", "martedì", "martedi", "mercoledì", "mercoledi", "giovedì", "giovedi",
                           "venerdì", "venerdi", "sabato", "domenica"}),
                     list({"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
                           "settembre", "ottobre", "novembre", "dicembre"}),
                     list({"oggi", "domani", "dopodomani", "ieri", "stasera"}),
                     list({digits, "uno", "una", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove",
                           "dieci", "undici", "dodici", "venti", "trenta", "quaranta", "cinquanta"})},
                    false, {}, false});
    // The ending is optional on either side: "segunda, não, terça-feira" becomes "terça-feira".
    t.insert("pt", {list({"não espera", "não desculpa", "não", "nao", "espera", "desculpa", "desculpe", "quer dizer",
                          "quero dizer", "digo", "aliás", "ou melhor", "melhor dizendo", "corrigindo", "correção"}),
                    {list({"segunda(?:-feira)?", "terça(?:-feira)?", "terca(?:-feira)?", "quarta(?:-feira)?",
                           "quinta(?:-feira)?", "sexta(?:-feira)?", "sábado", "sabado", "domingo"}),
                     list({"janeiro", "fevereiro", "março", "marco", "abril", "maio", "junho", "julho", "agosto",
                           "setembro", "outubro", "novembro", "dezembro"}),
                     list({"hoje", "amanhã", "amanha", "depois de amanhã", "ontem", "hoje à noite"}),
                     list({digits, "um", "uma", "dois", "duas", "três", "tres", "quatro", "cinco", "seis", "sete",
                           "oito", "nove", "dez", "onze", "doze", "vinte", "trinta", "quarenta", "cinquenta"})},
                    false, {}, false});
    t.insert("nl", {list({"nee wacht", "nee sorry", "nee", "wacht", "sorry", "ik bedoel", "ik bedoelde",
                          "beter gezegd", "of eigenlijk", "eigenlijk", "correctie"}),
                    {list({"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"}),
                     list({"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
                           "oktober", "november", "december"}),
                     list({"vandaag", "morgen", "overmorgen", "gisteren", "vanavond"}),
                     list({digits, "een", "één", "twee", "drie", "vier", "vijf", "zes", "zeven", "acht", "negen",
                           "tien", "elf", "twaalf", "twintig", "dertig", "veertig", "vijftig"})},
                    false, {}, false});
    t.insert("sv", {list({"nej vänta", "nej förlåt", "nej", "vänta", "förlåt", "ursäkta", "jag menar", "jag menade",
                          "eller snarare", "snarare", "rättelse"}),
                    {list({"måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag", "söndag"}),
                     list({"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september",
                           "oktober", "november", "december"}),
                     list({"idag", "i dag", "imorgon", "i morgon", "i övermorgon", "igår", "i går", "ikväll",
                           "i kväll"}),
                     list({digits, "ett", "en", "två", "tre", "fyra", "fem", "sex", "sju", "åtta", "nio", "tio",
                           "elva", "tolv", "tjugo", "trettio", "fyrtio", "femtio"})},
                    false, {}, false});
    // Numerals in kanji count only with a unit behind them, so "三時" is a value and a lone "三" is
    // not, while digits need no unit. The particle of the first value is dropped and that of the
    // second stays: "月曜日に、いや、火曜日に会う" becomes "火曜日に会う".
    t.insert("ja", {list({"いや違う", "いや", "いえ", "じゃなくて", "ではなくて", "ではなく", "違う", "ちがう",
                          "間違えた", "訂正", "やっぱり"}),
                    {list({"[月火水木金土日]曜日?"}),
                     list({"(?:[1-9１-９]|1[0-2]|１[０-２]|十[一二]?|[一二三四五六七八九])月"}),
                     list({"今日", "明日", "明後日", "昨日", "今夜", "今晩"}),
                     list({"[0-9０-９]+(?:[:：][0-9０-９]{2})?(?:時半?|日|人|個|分|円)?",
                           "[一二三四五六七八九十百]+(?:時半?|日|人|個|分|円)"})},
                    true, list({"に", "は", "が", "を", "の", "まで", "から"}), false});
    // The pause mark is required because "不是" is also an ordinary "is not": without the rule
    // "周一不是周二" would shrink to "周二". With commas, "周一，不是，周二" is a correction.
    t.insert("zh", {list({"不对", "不是", "我是说", "应该是", "说错了", "更正", "哦不"}),
                    {list({"(?:星期|周|礼拜)[一二三四五六日天]"}),
                     list({"(?:[1-9]|1[0-2]|十[一二]?|[一二三四五六七八九])月"}),
                     list({"今天", "明天", "后天", "昨天", "今晚"}),
                     list({"[0-9]+(?:[:：][0-9]{2})?(?:点半?|号|个|人|天|块)?",
                           "[一二三四五六七八九十两百]+(?:点半?|号|个|人|天|块)"})},
                    true, {}, true});
    // Words are spaced but particles cling to them, so this entry uses the spaced pattern together
    // with particles: "월요일에, 아니, 화요일에 만나" becomes "화요일에 만나".
    t.insert("ko", {list({"아니 잠깐", "아니요", "아니야", "아니", "잠깐", "내 말은", "정정", "그게 아니라", "아니고"}),
                    {list({"[월화수목금토일]요일"}),
                     list({"(?:[1-9]|1[0-2])월", "(?:일|이|삼|사|오|유|육|칠|팔|구|시|십일|십이)월"}),
                     list({"오늘", "내일", "모레", "어제", "오늘 밤"}),
                     list({"[0-9]+(?:[:][0-9]{2})?(?:시|일|명|개|분)?"})},
                    false, list({"에는", "에", "은", "는", "이", "가", "을", "를", "까지", "부터"}), false});
    return t;
  }();
  return table;
}

using Span = Regex::RegexSpan;

// The space-separated word that ends at `end` of the text (the text before it ends with a space
// when `end` is a word's start), and the one that starts at `start`, without copying the rest.
QStringView wordEndingBefore(const QString& text, qsizetype end) {
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  qsizetype start = end;
  while (start > 0 && text[start - 1] != QLatin1Char(' ')) --start;
  // The view points into the text, so it has to be used before the text is edited.
  return QStringView(text).mid(start, end - start);
}

QStringView wordStartingAt(const QString& text, qsizetype start) {
  while (start < text.size() && text[start] == QLatin1Char(' ')) ++start;
  qsizetype end = start;
  while (end < text.size() && text[end] != QLatin1Char(' ')) ++end;
  return QStringView(text).mid(start, end - start);
}

// Whether a number stands right before the first value or right after the second, so that the
// match holds just a piece of a longer expression. In "twenty five, no, thirty" the first value is
// only "five", and replacing it would give "twenty thirty". The test applies to the other kinds
// too: "monday, no, tuesday 5" is left alone.
bool isPartOfCompound(const Span& said, const Span& meant, const QString& text, bool skippingSharedWord) {
  if (said.start > 0 && text[said.start - 1] == QLatin1Char(' ')) {
    const QStringView last = wordEndingBefore(text, said.start);
    if (!last.isEmpty() && EnglishTimeCorrections::isNumber(last.toString())) return true;
  }
  if (meant.end < text.size() && text[meant.end] == QLatin1Char(' ')) {
    QStringView first = wordStartingAt(text, meant.end);
    // The word after the second value is the shared one, so the neighbour to test is the word
    // after that. The view lies in the text itself, which lets its end be turned back into an
    // index.
    if (skippingSharedWord && !first.isEmpty()) first = wordStartingAt(text, first.end() - text.constData());
    if (!first.isEmpty() && EnglishTimeCorrections::isNumber(first.toString())) return true;
  }
  return false;
}

QString alternation(const QStringList& entries) { return "(?:" + entries.join('|') + ")"; }

// English cues may follow one another, as in "no, actually, sorry"; elsewhere a single cue is
// matched. Longer cues come first, so that "no wait" is tried before "no".
QString cueAlternation(const QStringList& cues, bool english) {
  QStringList sorted = cues;
  std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  QStringList escaped;
  for (const QString& cue : sorted) escaped.append(Regex::escapedPattern(cue).replace(' ', "[\\s,]+"));
  const QString a = alternation(escaped);
  return english ? "(?:" + a + "(?:[\\s,]+" + a + ")*)" : a;
}

// Spaced patterns have five groups, counted from 0: the word before, the first value, the shared
// word, the second value and the trailing comma. Unspaced ones have only the two values and ignore
// `sharedWord`.
QString patternFor(const QStringList& kind, const Language& language, bool sharedWord, bool english) {
  const QString kinds = alternation(kind);
  const QString cues = cueAlternation(language.cues, english);
  const QString particles = language.particles.isEmpty() ? QString() : alternation(language.particles) + "?";
  if (language.unspaced) {
    return "(" + kinds + ")" + particles + (language.pauseRequired ? "\\s*[、，,]\\s*" : "\\s*[、，,]?\\s*") + cues +
           "\\s*[、，,]?\\s*(" + kinds + ")";
  }
  // The word before the first value is captured so that a repetition of it can be matched: "on
  // Monday, no, on Tuesday" becomes "on Tuesday".
  QString pattern = QStringLiteral("(?i)(?:(?<![\\p{L}\\p{M}\\p{N}])([\\p{L}\\p{M}']+)\\s+)?(?<![\\p{L}\\p{M}\\p{N}])(");
  pattern += kinds + ")";
  // The empty group keeps the later groups at the same numbers when no shared word is wanted.
  pattern += sharedWord ? QStringLiteral("\\s+([\\p{L}\\p{M}'.]+)") : QStringLiteral("()");
  pattern += particles;
  // The pause mark is not optional: "Monday no Tuesday" stays as it is.
  pattern += QStringLiteral("\\s*[,—–-]\\s*");
  pattern += cues;
  pattern += QStringLiteral("(?![\\p{L}\\p{M}\\p{N}])\\s*[,—–-]?\\s*(?:\\1\\s+)?(");
  pattern += kinds + ")";
  if (sharedWord) {
    // The same word must follow both values, as in "Monday morning, no, Tuesday morning".
    pattern += QStringLiteral("\\s+\\3(?![\\p{L}\\p{M}\\p{N}])");
  } else if (language.particles.isEmpty()) {
    // Keeps a value from matching the beginning of a longer word. With particles the check has to
    // go, since the particle follows the second value directly.
    pattern += QStringLiteral("(?![\\p{L}\\p{M}\\p{N}])");
  }
  // Takes a closing comma into the match, and so out of the text, unless a clause word follows:
  // "on Monday, no, Tuesday, but" keeps its comma.
  pattern += "(,(?!\\s*" + alternation(clauseWords()) + "(?![\\p{L}\\p{M}\\p{N}])))?";
  return pattern;
}

using Match = Regex::RegexMatch;

using Regex::allMatches;

// Unlike its namesake for clock times this does not test whether the group took part, so callers
// check present() first.
QString slice(const QString& text, const Span& span) { return text.mid(span.start, span.end - span.start); }

// Makes one pass for one kind. A pattern that cannot be built leaves the text unchanged.
QString corrected(const QString& text, const QStringList& kind, const Language& language, bool sharedWord,
                  bool english) {
  const CompiledRegex regex = RegexCache::expression(patternFor(kind, language, sharedWord, english));
  if (!regex) return text;
  const QList<Match> matches = allMatches(regex, text);
  QString result = text;
  // The spans were measured on the unedited text; working from the last match back keeps those
  // still to come valid in `result`.
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    const Match& match = *it;
    if (match.whole.end > result.size()) continue;
    if (language.unspaced) {
      if (match.groups.size() < 2 || !match.groups[0].present() || !match.groups[1].present()) continue;
      const QString said = slice(result, match.groups[0]);
      const QString meant = slice(result, match.groups[1]);
      if (said == meant) continue;
      // Only the second value is written back. Its own particle lies beyond the match and stays in
      // place.
      result.replace(match.whole.start, match.whole.end - match.whole.start, meant);
      continue;
    }
    if (match.groups.size() < 5 || !match.groups[1].present() || !match.groups[3].present()) continue;
    const QString said = slice(result, match.groups[1]);
    const QString meant = slice(result, match.groups[3]);
    // A value repeated after the cue corrects nothing, whatever its case.
    if (said.toLower() == meant.toLower()) continue;
    // The compound and quotation tests know English number words and the marks “ ” and ", so they
    // apply to English alone.
    if (english && (isPartOfCompound(match.groups[1], match.groups[3], result, sharedWord) ||
                    EnglishTimeCorrections::isQuoted(match.groups[1].start, result))) {
      continue;
    }
    QString replacement = meant;
    const QString shared = match.groups[2].present() ? slice(result, match.groups[2]) : QString();
    if (sharedWord && !shared.isEmpty()) replacement += ' ' + shared;
    // The word before lies inside the match and has to be put back, or "call Monday, no, Tuesday"
    // would lose "call". Where there is none, the new value takes over a capital: "Today, no,
    // tomorrow" becomes "Tomorrow".
    if (match.groups[0].present()) {
      replacement = slice(result, match.groups[0]) + ' ' + replacement;
    } else if (!said.isEmpty() && said.front().isUpper()) {
      replacement = PunctuationRules::capitalizingFirstLetter(replacement);
    }
    result.replace(match.whole.start, match.whole.end - match.whole.start, replacement);
  }
  return result;
}

}  // namespace

// Words that open a new clause, for several languages in one list that is used whatever the
// language of the text. The time pattern uses it as well. A comma before one of them survives a
// correction; both patterns compare whole words, so "so" does not catch "soon".
const QStringList& clauseWords() {
  static const QStringList words =
      list({"and", "but", "or", "so", "then", "because", "which", "that", "if", "when", "und", "aber", "oder", "dann",
            "weil", "denn", "dass", "wenn", "et", "mais", "ou", "puis", "parce", "que", "quand", "si", "y", "pero",
            "o", "luego", "porque", "cuando", "e", "ma", "poi", "perché", "che", "se", "mas", "depois", "quando",
            "en", "maar", "of", "omdat", "dat", "als", "och", "men", "eller", "sedan", "för", "att", "när", "om"});
  return words;
}

QString apply(const QString& text, const QString& languageCode, const LanguageRecognizer* recognizer) {
  const QString base = Hesitations::baseCode(Hesitations::resolvedLanguage(languageCode, text, recognizer));
  const auto found = languages().constFind(base);
  // A language without a table entry gets its text back unchanged, clock times included.
  if (found == languages().constEnd()) return text;
  const Language& language = found.value();
  const bool english = base == QLatin1String("en");
  QString result = text;
  if (english) {
    // Each pass settles one link of a chain: "at 5:30, no, 6:30, no, 7:30" becomes "at 6:30 no,
    // 7:30" and then "at 7:30". It ends at the first pass that changes nothing, or after four.
    for (int pass = 0; pass < 4; ++pass) {
      const QString next = EnglishTimeCorrections::applyOnce(result);
      if (next == result) break;
      result = next;
    }
  }
  // Every correction names its cue, after a pause mark where words are spaced: a text without one
  // is spared the patterns of every kind.
  const QString cues = cueAlternation(language.cues, english);
  // This test must accept whatever patternFor() accepts before and around a cue. A new pause mark
  // added there but not here would never reach the patterns.
  const CompiledRegex cue = RegexCache::expression(
      language.unspaced ? cues : QStringLiteral("(?i)[,—–-]\\s*") + cues + QStringLiteral("(?![\\p{L}\\p{M}\\p{N}])"));
  if (cue && !Regex::containsMatch(cue, result)) return result;
  for (const QStringList& kind : language.kinds) {
    // Handles values followed by the same word, which the plain pattern misses because it wants
    // the pause mark right after the first value. The unspaced pattern has no such variant, so it
    // runs once.
    if (!language.unspaced) result = corrected(result, kind, language, true, english);
    result = corrected(result, kind, language, false, english);
  }
  return result;
}

}  // namespace pellumar::MeantCorrections
