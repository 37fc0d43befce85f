/*
 * Builds the list of spoken commands for one dictation language by merging three sources: a fixed
 * table of English phrases with what each one writes, a small set of translated phrases looked up
 * by key, and the emoji names. The language code picks the translations, the sentence marks and,
 * for Hindi, extra spellings in Latin letters. Each call assembles a fresh list, table rows first
 * and emoji after them, and that order decides between phrases of equal length.
 */
#include "text/commands/LocalVoiceCommandCatalog.h"

#include <QHash>

#include "text/commands/SpokenEmojiNames.h"

namespace pellumar::LocalVoiceCommandCatalog {

namespace {

using Category = LocalVoiceCommandCategory;

// The phrases a language adds to the sentence punctuation and layout commands, by command key.
QHash<QString, QStringList> localizedPhrases(const QString& languageCode) {
  // A phrase is found only as it is spelled here, so Hindi lists the Devanagari form and several
  // Latin transliterations side by side.
  if (languageCode == QLatin1String("hi")) {
    return {{"newParagraph", {"नया पैराग्राफ", "naya paragraph", "nayaa paragraph", "naya para"}},
            {"newLine", {"नई पंक्ति", "nayi line", "nai line", "nai pankti", "nayi pankti"}},
            {"period", {"पूर्ण विराम", "poorn viram", "purn viram", "poorna viram", "purna viram"}},
            {"comma", {"अल्पविराम", "alpviram", "alp viram", "alpaviram"}},
            {"questionMark", {"प्रश्न चिन्ह", "prashn chinh", "prashna chinh", "prashan chinh"}},
            {"exclamationMark", {"विस्मयादिबोधक चिन्ह", "vismayadibodhak chinh"}}};
  }
  if (languageCode == QLatin1String("es")) {
    return {{"newParagraph", {"nuevo párrafo"}},          {"newLine", {"nueva línea"}},
            {"period", {"punto"}},                        {"comma", {"coma"}},
            {"questionMark", {"signo de interrogación"}}, {"exclamationMark", {"signo de exclamación"}}};
  }
  if (languageCode == QLatin1String("fr")) {
    return {{"newParagraph", {"nouveau paragraphe"}},    {"newLine", {"nouvelle ligne"}},
            {"period", {"point"}},                       {"comma", {"virgule"}},
            {"questionMark", {"point d'interrogation"}}, {"exclamationMark", {"point d'exclamation"}}};
  }
  if (languageCode == QLatin1String("zh")) {
    return {{"newParagraph", {"新段落"}}, {"newLine", {"换行", "新的一行"}}, {"period", {"句号"}},
            {"comma", {"逗号"}},          {"questionMark", {"问号"}},         {"exclamationMark", {"感叹号"}}};
  }
  if (languageCode == QLatin1String("ar")) {
    return {{"newParagraph", {"فقرة جديدة"}}, {"newLine", {"سطر جديد"}},
            {"period", {"نقطة"}},             {"comma", {"فاصلة"}},
            {"questionMark", {"علامة استفهام"}}, {"exclamationMark", {"علامة تعجب"}}};
  }
  // An empty hash is a normal answer: commands() then appends nothing to the rows, and their
  // English phrases stand alone.
  return {};
}

// Filled by position in the table of commands(), so a field moved or inserted here changes what
// every row means.
struct Row {
  QStringList phrases;
  QString key;  // the localised-phrase key; empty for none
  QString replacement;
  Category category;
  bool joinsLeft;
  bool joinsRight;
};

// "emoji" at the end of a name may reach the recogniser as any of these spellings in Hinglish.
const QStringList& hinglishEmojiSpellings() {
  static const QStringList spellings{"emaji", "imoji", "imaji", "amoji", "emo ji", "emo g", "ama ji", "emojee"};
  return spellings;
}

// Gives only the alternatives, never the name itself, which the caller has to add; a name without
// a final " emoji" gives an empty list.
QStringList withHinglishSpellings(const QString& name) {
  QStringList variants;
  if (!name.endsWith(QLatin1String(" emoji"))) return variants;
  // Cuts the five letters of "emoji" and keeps the space before them: "fire emoji" leaves "fire ",
  // which becomes "fire emaji", "fire imoji" and so on.
  const QString stem = name.left(name.size() - 5);
  for (const QString& spelling : hinglishEmojiSpellings()) variants.append(stem + spelling);
  return variants;
}

// A Hindi name with " wala " comes in the four spellings of that word, each with its emoji spellings.
QStringList expandedHindiName(const QString& name) {
  // The word needs a space on both sides, so a name that begins or ends with it comes back alone,
  // with no emoji spellings added.
  if (!name.contains(QLatin1String(" wala "))) return {name};
  QStringList expanded;
  // The name's own "wala" is in this list, so the original is kept. A name that ends in " emoji"
  // gives 4 × (1 + 8) = 36 phrases.
  for (const char* wala : {"wala", "vaala", "waala", "vala"}) {
    QString variant = name;
    variant.replace(QLatin1String(" wala "), QLatin1Char(' ') + QLatin1String(wala) + QLatin1Char(' '));
    expanded.append(variant);
    expanded.append(withHinglishSpellings(variant));
  }
  return expanded;
}

}  // namespace

// Arabic keeps the ASCII full stop and exclamation mark and changes just the comma and the
// question mark.
SentenceMarks punctuation(const QString& languageCode) {
  if (languageCode == QLatin1String("zh")) return {"。", "，", "？", "！"};
  if (languageCode == QLatin1String("ar")) return {".", "،", "؟", "!"};
  return {".", ",", "?", "!"};
}

// Holds the marks of every language punctuation() knows, so a replacement can be tested without
// its language code. Dashes and the underscore are absent although their rows are in the
// punctuation category, so a mark recognised after them stays.
const QSet<QString>& sentencePunctuation() {
  static const QSet<QString> marks{".", ",", "?", "!", ":", ";", "…", "。", "，", "？", "！", "،", "؟"};
  return marks;
}

QList<LocalVoiceCommand> commands(const QString& languageCode) {
  const QHash<QString, QStringList> localized = localizedPhrases(languageCode);
  const SentenceMarks marks = punctuation(languageCode);

  const Category structure = Category::structure;
  const Category punctuationCategory = Category::punctuation;
  const Category symbols = Category::symbols;
  const Category pairs = Category::pairs;
  // Rows may write the same character and still act differently: "dot" closes up both sides ("main
  // dot cpp" gives "main.cpp"), while "period" joins neither and takes the language's own mark.
  // Overlapping phrases such as "dash" and "dash dash force" rely on the longer one being tried
  // first.
  const std::initializer_list<Row> rows{
      {{"new paragraph"}, "newParagraph", "\n\n", structure, false, false},
      {{"new line"}, "newLine", "\n", structure, false, false},
      {{"tab key"}, {}, "\t", structure, true, true},
      {{"full stop", "period"}, "period", marks.period, punctuationCategory, false, false},
      {{"comma"}, "comma", marks.comma, punctuationCategory, false, false},
      {{"question mark"}, "questionMark", marks.questionMark, punctuationCategory, false, false},
      {{"exclamation mark"}, "exclamationMark", marks.exclamationMark, punctuationCategory, false, false},
      {{"colon"}, {}, ":", punctuationCategory, false, false},
      {{"semicolon"}, {}, ";", punctuationCategory, false, false},
      {{"ellipsis"}, {}, "…", punctuationCategory, false, false},
      {{"dash"}, {}, "-", punctuationCategory, true, true},
      {{"dash dash force"}, {}, "---", punctuationCategory, false, true},
      {{"em dash"}, {}, "—", punctuationCategory, false, false},
      {{"hyphen"}, {}, "-", punctuationCategory, false, true},
      {{"underscore"}, {}, "_", punctuationCategory, false, true},

      {{"dot"}, {}, ".", symbols, true, true},
      {{"at sign"}, {}, "@", symbols, true, true},
      {{"slash"}, {}, "/", symbols, true, true},
      {{"backslash"}, {}, "\\", symbols, true, true},
      {{"dollar sign"}, {}, "$", symbols, false, false},
      {{"euro sign"}, {}, "€", symbols, false, false},
      {{"pound sign"}, {}, "£", symbols, false, false},
      {{"percent"}, {}, "%", symbols, true, false},
      {{"ampersand"}, {}, "&", symbols, true, true},
      {{"asterisk"}, {}, "*", symbols, true, true},
      {{"hash"}, {}, "#", symbols, true, true},
      {{"plus sign"}, {}, "+", symbols, true, true},
      {{"equals sign"}, {}, "=", symbols, true, true},
      {{"pipe"}, {}, "|", symbols, true, true},
      {{"greater than"}, {}, ">", symbols, true, true},
      {{"less than"}, {}, "<", symbols, true, true},
      {{"caret"}, {}, "^", symbols, true, true},
      {{"tilde"}, {}, "~", symbols, true, true},

      {{"open parenthesis", "open paren", "left parenthesis"}, {}, "(", pairs, false, false},
      {{"close parenthesis", "close paren", "right parenthesis"}, {}, ")", pairs, false, false},
      {{"open bracket", "left bracket"}, {}, "[", pairs, false, false},
      {{"close bracket", "right bracket"}, {}, "]", pairs, false, false},
      {{"open brace", "left brace"}, {}, "{", pairs, false, false},
      {{"close brace", "right brace"}, {}, "}", pairs, false, false},
      {{"quote"}, {}, "“", pairs, false, true},
      {{"unquote"}, {}, "”", pairs, true, false},
      {{"open single quote"}, {}, "‘", pairs, false, true},
      {{"close single quote"}, {}, "’", pairs, true, false},
  };

  QList<LocalVoiceCommand> list;
  list.reserve(static_cast<qsizetype>(rows.size()) + SpokenEmojiNames::english().size());
  for (const Row& row : rows) {
    // The two flags swap places here because LocalVoiceCommand declares joinsRight first; in Row
    // order "percent" would close up to the word after it instead of the number before it.
    LocalVoiceCommand command{row.phrases, row.replacement, row.category, row.joinsRight, row.joinsLeft};
    // Translations follow the English phrases, so the English ones work in every language. A key
    // the language lacks yields an empty list.
    if (!row.key.isEmpty()) command.phrases.append(localized.value(row.key));
    list.append(command);
  }

  const bool hindi = languageCode == QLatin1String("hi");
  const QList<SpokenEmojiNames::SpokenEmoji>& names = SpokenEmojiNames::localized(languageCode);
  for (const SpokenEmojiNames::SpokenEmoji& emoji : SpokenEmojiNames::english()) {
    LocalVoiceCommand command{emoji.names, emoji.emoji, Category::emoji, false, false};
    if (hindi) {
      // Walks emoji.names rather than command.phrases, because the latter grows in this loop and
      // appending can invalidate its iterators.
      for (const QString& phrase : emoji.names) command.phrases.append(withHinglishSpellings(phrase));
    }
    for (const SpokenEmojiNames::SpokenEmoji& named : names) {
      // The emoji string itself links the two lists, so an entry that differs by as little as a
      // variation selector finds no partner, and a localised emoji with no English entry yields no
      // command. Several entries for one emoji all add their names.
      if (named.emoji != emoji.emoji) continue;
      for (const QString& name : named.names) {
        if (hindi) {
          command.phrases.append(expandedHindiName(name));
        } else {
          command.phrases.append(name);
        }
      }
    }
    list.append(command);
  }
  return list;
}

}  // namespace pellumar::LocalVoiceCommandCatalog
