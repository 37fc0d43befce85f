/*
 * Tells whether a comma after a given word should go, judged by that word and the language.
 * dropsComma() reduces the word to its lower-case letters and looks it up in a list of words that
 * rarely stand before a pause, such as articles, prepositions and auxiliaries. German, Spanish,
 * French, Italian, Portuguese, Dutch and Swedish have their own lists, and other codes fall back
 * to the English one.
 */
#include "pellumar/core/text/cleanup/FillerCommas.h"

#include "pellumar/core/text/Hesitations.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace pellumar::FillerCommas {

namespace {

using WordSet = QSet<QString>;

// Splits a UTF-8 literal at blanks. The lists below are adjacent literals that the compiler joins
// without a separator, so a line that is continued must end in a blank, or its last word fuses
// with the next one. Skipping empty parts keeps the empty string out of the set.
WordSet setOf(const char* words) {
  WordSet set;
  for (const QString& word : QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts)) set.insert(word);
  return set;
}

// Entries must be lower case and match the whole word: «it» is listed, so «it's» does not match.
const WordSet& noCommaAfter() {
  static const WordSet words = setOf(
      "and or but nor the a an to of in on at for with from by about into is are was were be been am could would "
      "should will can may might must shall have has had do does did i we you they he she it my our your their his "
      "her its this that these those just really very if because than not maybe");
  return words;
}

// Keyed by the base code that Hesitations::baseCode() returns. A language added here also gets the
// apostrophe handling in dropsComma().
const QHash<QString, WordSet>& noCommaAfterByLanguage() {
  static const QHash<QString, WordSet> lists{
      {"de", setOf("und oder aber der die das den dem des ein eine einen einem einer zu von in im an am auf für mit "
                   "aus bei nach über ist sind war waren bin bist hat haben hatte wird werden kann können muss müssen "
                   "soll sollte will ich wir du sie er es mein meine unser unsere dein deine ihr ihre sein seine dieser "
                   "diese dieses nur sehr wenn weil dass als nicht vielleicht um uns mich dich euch sich ihm ihn")},
      {"es", setOf("y o pero el la los las un una unos unas a de del al en con por para sin es son era fue está están "
                   "estoy ser estar he ha han hemos puede puedo debe quiero yo tú él ella nosotros ellos mi mis tu su "
                   "sus nuestro nuestra este esta ese esa muy si porque que no quizás")},
      {"fr", setOf("et ou mais le la les l un une des du de d à au aux en dans sur pour avec par est sont était suis "
                   "es a ai ont avons peut peux doit veux je j nous vous tu il elle ils elles on mon ma mes ton ta son "
                   "sa ses notre votre leur ce cet cette ces très si parce que qu ne pas")},
      {"it", setOf("e o ma il lo la i gli le un uno una di del della a al alla in nel nella con per su da è sono era "
                   "ho ha hanno abbiamo può posso deve voglio io noi voi tu lui lei loro mio mia tuo tua suo sua nostro "
                   "nostra questo questa quello quella molto se perché che non forse")},
      {"pt", setOf("e ou mas o a os as um uma uns umas de do da dos das em no na nos nas com por para pra é são era "
                   "foi está estão estou tem têm temos pode posso deve quero eu nós você vocês ele ela eles elas meu "
                   "minha seu sua nosso nossa este esta esse essa muito se porque que não talvez")},
      {"nl", setOf("en of maar de het een van in op aan voor met uit bij naar over te is zijn was waren ben heb hebben "
                   "heeft had wordt worden kan kunnen moet moeten zal wil ik wij we jij je u hij zij ze mijn ons onze "
                   "jouw uw hun haar deze dit die dat erg heel als omdat niet misschien")},
      {"sv", setOf("och eller men en ett den det de att av i på för med från till om är var har hade blir kan måste "
                   "ska skulle vill jag vi du ni han hon dom min mitt mina vår vårt våra din ditt dina deras hans "
                   "hennes denna detta dessa mycket väldigt när eftersom inte kanske")},
  };
  return lists;
}

// Combining marks count as letters. Otherwise a decomposed «é» at the end of a word would be cut
// to «e», which is itself an entry in the Italian and Portuguese lists.
bool isLetter(QChar c) {
  return c.isLetter() || c.isMark();
}

}  // namespace

// The marks around the word, its comma included, are cut off first, so callers can pass it as it
// stands in the text: «And,» is looked up as «and». A word without letters becomes empty and
// answers false.
bool dropsComma(const QString& word, const QString& languageCode) {
  qsizetype start = 0;
  qsizetype end = word.size();
  while (start < end && !isLetter(word[start])) ++start;
  while (end > start && !isLetter(word[end - 1])) --end;
  const QString w = word.mid(start, end - start).toLower();
  const QString base = Hesitations::baseCode(languageCode);
  const auto list = noCommaAfterByLanguage().constFind(base);
  if (list != noCommaAfterByLanguage().constEnd()) {
    static const QRegularExpression apostrophes(QStringLiteral("['\u2019]"));
    // An elided word is judged by its last piece too: French «qu'il,» splits into «qu» and «il»,
    // and «il» is listed. Both the straight and the curly apostrophe split.
    const QStringList pieces = w.split(apostrophes, Qt::SkipEmptyParts);
    // An empty word yields no pieces, and last() must not be called on an empty list.
    const QString last = pieces.isEmpty() ? w : pieces.last();
    return list->contains(w) || list->contains(last);
  }
  return noCommaAfter().contains(w);
}

}  // namespace pellumar::FillerCommas
