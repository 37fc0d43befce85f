/*
 * Builds a reference table of spoken phrases and what they produce, grouped by category.
 * referenceGroups fills it from fixed rows on each call, so descriptions and notes follow the
 * translation in force at that moment. Phrases, symbols and sample words are literal text and
 * bypass tr. The only input is the emoji count, which ends up in the last emoji row.
 */
#include "pellumar/core/text/commands/SpokenCommandReference.h"

#include <QCoreApplication>
#include <algorithm>

#include "pellumar/core/text/commands/LocalVoiceCommandCategory.h"

namespace pellumar {

namespace {

// Stands in for QObject::tr in free functions. Translations are looked up under this fixed context
// name, so changing it makes lookups fall back to the source text.
QString tr(const char* text) { return QCoreApplication::translate("SpokenCommandReference", text); }

// The emoji that the last emoji row shows before counting the others.
constexpr int namedEmojiCount = 4;

}  // namespace

// Joins the category and the phrases into the id, with a bar between phrases only: {"a", "b"}
// gives the category followed by "a|b". Members are initialised in declaration order, not in the
// order written here, so id has to be declared before phrases and category; otherwise it would
// read parameters that were already moved from.
LocalVoiceCommandReferenceRow::LocalVoiceCommandReferenceRow(QStringList phrases, QString output,
                                                             std::optional<QString> note, QString category)
    : id(category + phrases.join(u'|')),
      phrases(std::move(phrases)),
      output(std::move(output)),
      note(std::move(note)),
      category(std::move(category)) {}

namespace SpokenCommandReference {

QList<LocalVoiceCommandReferenceGroup> referenceGroups(int emojiCommandCount) {
  using Row = LocalVoiceCommandReferenceRow;
  // Each category string is used twice below, for the group and for its rows, where it also starts
  // the row id. A row moved to another group needs its category argument changed too.
  const QString punctuation = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::punctuation);
  const QString symbols = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::symbols);
  const QString pairs = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::pairs);
  const QString structure = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::structure);
  const QString emoji = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::emoji);
  const QString escape = LocalVoiceCommandCategories::toString(LocalVoiceCommandCategory::escape);
  // Takes the note last, unlike the row constructor, so that most rows can leave it out. The whole
  // label becomes a single phrase: "period / full stop" is one list element, not two.
  const auto row = [](const char* phrase, const QString& output, const QString& category,
                      std::optional<QString> note = std::nullopt) {
    return Row({QString::fromUtf8(phrase)}, output, std::move(note), category);
  };
  const auto text = [](const char* utf8) { return QString::fromUtf8(utf8); };
  // The clamp keeps the label from showing a negative number: a count of 50 gives "+ 46 names", a
  // count of 3 gives "+ 0 names". Translations of that label must keep %1, or the number has
  // nowhere to go.
  const int otherEmoji = std::max(0, emojiCommandCount - namedEmojiCount);

  return {
      {punctuation,
       {
           row("period / full stop", text("."), punctuation),
           row("comma", text(","), punctuation),
           row("question mark", text("?"), punctuation),
           row("exclamation mark", text("!"), punctuation),
           row("colon / semicolon", text(": ;"), punctuation),
           row("ellipsis", text("\u2026"), punctuation),
           row("dash", text("-"), punctuation, tr("joins right: \u201Cdash dash force\u201D \u2192 ---")),
           row("em dash / hyphen / underscore", text("\u2014 \u2013 _"), punctuation),
       }},
      {symbols,
       {
           row("dot", text("."), symbols, tr("joins: gmail dot com \u2192 gmail.com")),
           row("at sign", text("@"), symbols),
           row("slash / backslash", text("/ \\"), symbols),
           row("dollar sign / euro sign / pound sign", text("$ \u20AC \u00A3"), symbols),
           row("percent", text("%"), symbols),
           row("ampersand / asterisk / hash", text("& * #"), symbols),
           row("plus sign / equals sign / pipe", text("+ = |"), symbols),
           row("greater than / less than / caret / tilde", text("> < ^ ~"), symbols),
       }},
      {pairs,
       {
           row("open / close paren", text("( )"), pairs),
           row("open / close bracket", text("[ ]"), pairs),
           row("open / close brace", text("{ }"), pairs),
           row("quote \u2026 unquote", text("\u201C \u2026 \u201D"), pairs),
           row("open / close single quote", text("\u2018 \u2026 \u2019"), pairs),
       }},
      {structure,
       {
           row("new line / new paragraph", tr("line \u00B7 paragraph break"), structure),
           row("tab key", tr("tab character"), structure),
           row("no space", tr("joins the surrounding words"), structure),
           row("all caps on \u2026 all caps off", tr("UPPERCASE SPAN"), structure),
           row("camel case \u2026", text("joinsTheRestLikeThis"), structure),
           row("snake case \u2026", text("joins_the_rest_like_this"), structure),
       }},
      {emoji,
       {
           row("thinking emoji", text("\U0001F914"), emoji),
           row("raised hands emoji", text("\U0001F64C"), emoji),
           row("flex emoji", text("\U0001F4AA"), emoji),
           row("thumbs up emoji", text("\U0001F44D"), emoji),
           row("fire emoji", text("\U0001F525"), emoji),
           row("heart \u00B7 party \u00B7 check \u00B7 eyes \u2026 emoji",
               tr("\u2764\uFE0F \U0001F389 \u2705 \U0001F440 + %1 names").arg(otherEmoji), emoji),
       }},
      {escape,
       {
           row("literally comma", tr("the word instead of the symbol"), escape),
           row("literally fire emoji", tr("the words, not \U0001F525"), escape),
       }},
  };
}

}  // namespace SpokenCommandReference

}  // namespace pellumar
