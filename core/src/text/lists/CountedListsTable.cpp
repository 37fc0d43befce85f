// The counting words of the eleven languages of counted lists.

#include <QHash>

#include "pellumar/core/text/lists/CountedLists.h"

namespace pellumar::CountedLists {

namespace {

// Allows at most one mark, with optional white space around it. A full stop is not included; after
// "First. Milk" it stays at the front of the item until cleanedItem trims it.
const QString europeanSeparator = QStringLiteral("\\s*[,:;\u2014\u2013]?\\s*");

// "a|b;c;d" gives the forms of 1 (a, b), 2 (c) and 3 (d).
Family ordinals(const QString& table) {
  // The split also cuts at a "|" inside a lookahead and leaves incomplete pieces. markerPattern
  // joins the forms with "|" again and so restores the expression, which means that a single form
  // must not be compiled alone. A ";" always starts the next number.
  Family family;
  for (const QString& number : table.split(QLatin1Char(';'))) family.numbers.append(number.split(QLatin1Char('|')));
  return family;
}

// «(?:number|step)\s+(?:1|one)» and so on: a prefix, then the digits or the words of n.
Family prefixed(const QStringList& prefixes, const QString& words) {
  Family family;
  const QStringList numbers = words.split(QLatin1Char(';'));
  for (qsizetype i = 0; i < numbers.size(); ++i) {
    // The position in `words` gives the digit, so the words must be listed from 1 upwards without
    // gaps.
    QStringList alternatives{QString::number(i + 1)};
    alternatives.append(numbers.at(i).split(QLatin1Char('|')));
    family.numbers.append({QStringLiteral("(?:") + prefixes.join(QLatin1Char('|')) + QStringLiteral(")\\s+(?:") +
                           alternatives.join(QLatin1Char('|')) + QLatin1Char(')')});
  }
  return family;
}

// Full-width digits lie 0xFEE0 above the ASCII ones: "1" is U+0031 and becomes U+FF11. The value
// must not be negative, as a minus sign would be shifted too.
QString fullWidth(int value) {
  QString result;
  for (QChar c : QString::number(value)) result.append(QChar(c.unicode() + 0xFEE0));
  return result;
}

// The numerals 1 to 10 in order; the number n is at index n - 1, so n must stay within 1 to 10.
const QStringList kanji{"\u4e00", "\u4e8c", "\u4e09", "\u56db", "\u4e94", "\u516d", "\u4e03", "\u516b", "\u4e5d", "\u5341"};

// Kanji, digits or full-width digits of n.
QString numeral(int n) { return kanji.at(n - 1) + QLatin1Char('|') + QString::number(n) + QLatin1Char('|') + fullWidth(n); }

// `before` and `after` are pieces of a regular expression and may hold groups or lookaheads. The
// numeral needs its own group, or its "|" would split the whole pattern and let a bare digit
// match.
Family eastAsian(const QString& before, const QString& after) {
  Family family;
  for (int n = 1; n <= 10; ++n) family.numbers.append({before + QStringLiteral("(?:") + numeral(n) + QLatin1Char(')') + after});
  return family;
}

// Covers 1 to 9 in three spellings, as kanji, as kana or as a digit, each with the counter U+3064
// and an ordinal ending. The ending is required, so a plain count of things is not a marker.
Family japaneseCounted() {
  static const QStringList readings{"\u3072\u3068", "\u3075\u305f", "\u307f\u3063", "\u3088\u3063", "\u3044\u3064",
                                    "\u3080\u3063", "\u306a\u306a", "\u3084\u3063", "\u3053\u3053\u306e"};
  Family family;
  for (int n = 1; n <= 9; ++n) {
    family.numbers.append({QStringLiteral("(?:") + kanji.at(n - 1) + QStringLiteral("\u3064|") + readings.at(n - 1) +
                           QStringLiteral("\u3064|(?:") + QString::number(n) + QLatin1Char('|') + fullWidth(n) +
                           QStringLiteral(")\u3064)(?:\u76ee|\u3081)")});
  }
  // Ten does not take the counter U+3064, so it is added after the loop with its own endings. It
  // has to come last, as the index in `numbers` stands for the number.
  family.numbers.append({QStringLiteral("(?:\u5341|10|\uff11\uff10)(?:\u500b\u76ee|\u3053\u3081)")});
  return family;
}

// Takes ASCII digits with an optional space before the word. Korean is matched with the letter and
// digit checks, so the last "1" of "11" does not pass for step 1.
Family koreanSteps() {
  Family family;
  for (int n = 1; n <= 10; ++n) family.numbers.append({QString::number(n) + QStringLiteral("\\s?\ub2e8\uacc4")});
  return family;
}

// Fills the fields by position: no unspaced matching, the shared separator and nothing attached to
// the marker.
Language spaced(QList<Family> families, QStringList conjunctions) {
  return Language{std::move(families), std::move(conjunctions), false, europeanSeparator, QString()};
}

// Three orders matter in the entries: numbers run from 1 upwards, a longer form comes before a
// shorter one that begins it, and a compound conjunction comes before its parts. The order of the
// families decides between chains of equal length.
QHash<QString, Language> buildLanguages() {
  QHash<QString, Language> table;
  // The ordinals must be the first family, because the check for names such as "first aid" looks
  // only at family 0. "and" among the conjunctions is what marks this entry as English.
  table.insert("en", spaced({ordinals("first of all|firstly|first;secondly|second;thirdly|third;fourthly|fourth;fifthly|fifth;"
                                      "sixth;seventh;eighth;ninth;tenth"),
                             prefixed({"number", "step"}, "one;two;three;four;five;six;seven;eight;nine;ten")},
                            {"and then", "and", "then"}));
  table.insert("de", spaced({ordinals(QString::fromUtf8("erstens;zweitens;drittens;viertens;fünftens;sechstens;"
                                                        "siebtens|siebentens;achtens;neuntens;zehntens")),
                             prefixed({"nummer", "schritt", "punkt"},
                                      QString::fromUtf8("eins;zwei;drei;vier;fünf;sechs;sieben;acht;neun;zehn"))},
                            {"und dann", "und", "dann"}));
  table.insert("fr", spaced({ordinals(QString::fromUtf8(
                                 "premièrement|en premier lieu|primo;deuxièmement|secondement|en deuxième lieu|en second lieu|"
                                 "secundo;troisièmement|en troisième lieu|tertio;quatrièmement;cinquièmement;sixièmement;"
                                 "septièmement;huitièmement;neuvièmement;dixièmement")),
                             prefixed({QString::fromUtf8("numéro"), QString::fromUtf8("étape"), "point"},
                                      "un|une;deux;trois;quatre;cinq;six;sept;huit;neuf;dix")},
                            {"et puis", "et ensuite", "et", "puis", "ensuite"}));
  // Caseless matching does not ignore accents, so "séptimo" and "septimo" are both listed.
  table.insert("es", spaced({ordinals(QString::fromUtf8(
                                 "en primer lugar|primero;en segundo lugar|segundo;en tercer lugar|tercero;en cuarto lugar|cuarto;"
                                 "en quinto lugar|quinto;sexto;séptimo|septimo;octavo;noveno;décimo|decimo")),
                             prefixed({QString::fromUtf8("número"), "numero", "paso", "punto"},
                                      "uno|una;dos;tres;cuatro;cinco;seis;siete;ocho;nueve;diez")},
                            {"y luego", QString::fromUtf8("y después"), "y", "luego", QString::fromUtf8("después")}));
  // "secondo" also means "according to". The lookahead rejects it before a pronoun or an article,
  // so "secondo me" is no marker, while "secondo, il" still counts because a comma follows the
  // word.
  table.insert("it", spaced({ordinals("in primo luogo|innanzitutto|primo;in secondo luogo|"
                                      "secondo(?!\\s+(?:me|te|lui|lei|noi|voi|loro|il|lo|la|i|gli|le)\\b);"
                                      "in terzo luogo|terzo;in quarto luogo|quarto;quinto;sesto;settimo;ottavo;nono;decimo"),
                             prefixed({"numero", "passo", "punto"}, "uno|una;due;tre;quattro;cinque;sei;sette;otto;nove;dieci")},
                            {"e poi", "e", "poi"}));
  // "segundo" has the same double meaning as the Italian word and gets the same kind of lookahead:
  // "segundo ele" does not count as number 2.
  table.insert("pt", spaced({ordinals(QString::fromUtf8(
                                 "em primeiro lugar|primeiro;em segundo lugar|segundo(?!\\s+(?:ele|ela|eles|elas|o|a|os|as)\\b);"
                                 "em terceiro lugar|terceiro;em quarto lugar|quarto;quinto;sexto;sétimo|setimo;oitavo;nono;"
                                 "décimo|decimo")),
                             prefixed({QString::fromUtf8("número"), "numero", "passo", "ponto"},
                                      QString::fromUtf8("um|uma;dois|duas;três|tres;quatro;cinco;seis;sete;oito;nove;dez"))},
                            {"e depois", QString::fromUtf8("e então"), "e", "depois", QString::fromUtf8("então")}));
  table.insert("nl", spaced({ordinals("ten eerste;ten tweede;ten derde;ten vierde;ten vijfde;ten zesde;ten zevende;ten achtste;"
                                      "ten negende;ten tiende"),
                             prefixed({"nummer", "stap", "punt"},
                                      QString::fromUtf8("een|één;twee;drie;vier;vijf;zes;zeven;acht;negen;tien"))},
                            {"en dan", "en", "dan"}));
  table.insert("sv", spaced({ordinals(QString::fromUtf8(
                                 "för det första;för det andra;för det tredje;för det fjärde;för det femte;för det sjätte;"
                                 "för det sjunde;för det åttonde;för det nionde;för det tionde")),
                             prefixed({"nummer", "steg", "punkt"},
                                      QString::fromUtf8("ett|en;två;tre;fyra;fem;sex;sju;åtta;nio;tio"))},
                            {"och sedan", "och sen", "och", "sedan", "sen"}));
  // Being unspaced, these patterns run without letter checks, and any position counts as an edge.
  // What surrounds the numeral in each family therefore has to do the work of telling a marker
  // from an ordinary number. The separator also takes one particle after the marker, so that the
  // item does not begin with it.
  table.insert("ja", Language{{japaneseCounted(), eastAsian(QStringLiteral("\u7b2c"), QStringLiteral("\u306b")),
                               eastAsian(QString(), QStringLiteral("(?:\u756a\u76ee|\u70b9\u76ee)")),
                               eastAsian(QStringLiteral("\u30b9\u30c6\u30c3\u30d7"), QString())},
                              {QStringLiteral("\u305d\u3057\u3066"), QStringLiteral("\u305d\u308c\u304b\u3089")},
                              true,
                              QStringLiteral("(?:\u306f|\u304c|\u306b)?\\s*[\u3001\uff0c,\uff1a:]?\\s*"),
                              QString()});
  // The lookahead demands U+662F, a mark or white space after the ordinal, so other words that
  // start with the same two characters are not taken. It consumes nothing; the separator then
  // takes U+662F and the mark, and the item begins after them.
  table.insert("zh", Language{{eastAsian(QStringLiteral("\u7b2c"),
                                         QStringLiteral("(?:\u70b9|\u6b65|\u6761|\u9879|\u4e2a)?(?=\u662f|[\uff0c,\u3001\uff1a:\\s])"))},
                              {QStringLiteral("\u7136\u540e"), QStringLiteral("\u8fd8\u6709")},
                              true,
                              QStringLiteral("(?:\u662f)?\\s*[\uff0c,\u3001\uff1a:]?\\s*"),
                              QString()});
  // Written with spaces, so the letter checks apply here. Particles are joined to the word, and
  // the last field lets one of them follow the marker without failing the check. "\\s?" accepts
  // the ordinals written with or without a space.
  table.insert("ko", Language{{ordinals(QString::fromUtf8(
                                   "첫째|첫\\s?번째|1번째;둘째|두\\s?번째|2번째;셋째|세\\s?번째|3번째;넷째|네\\s?번째|4번째;"
                                   "다섯째|다섯\\s?번째|5번째;여섯째|여섯\\s?번째|6번째;일곱째|일곱\\s?번째|7번째;"
                                   "여덟째|여덟\\s?번째|8번째;아홉째|아홉\\s?번째|9번째;열째|열\\s?번째|10번째")),
                               koreanSteps()},
                              {QString::fromUtf8("그리고"), QString::fromUtf8("그 다음"), QString::fromUtf8("그다음")},
                              false,
                              europeanSeparator,
                              QString::fromUtf8("(?:으로|로|는|은)?")});
  return table;
}

}  // namespace

// Returns null for a code that is not in the table, and the keys are bare codes such as "en",
// without a region. The table is not changed after it is built, so the pointer stays valid and may
// be kept. Building it reads europeanSeparator and kanji, so the first call has to come after the
// static objects of this file are initialised.
const Language* language(const QString& baseCode) {
  static const QHash<QString, Language> languages = buildLanguages();
  const auto found = languages.constFind(baseCode);
  return found == languages.constEnd() ? nullptr : &*found;
}

}  // namespace pellumar::CountedLists
