/*
 * Removes fillers from the part of a sentence that follows its opening. Walk goes through the
 * words once: step() either keeps a word, copying it to the output, or removes one or two and
 * records their positions. Decisions look ahead in the spoken words and back at the last kept
 * word, so an earlier removal changes what a later word sees as its neighbour. When a filler
 * carries closing marks, several of the rules move them onto the word before it. After the walk,
 * finalSo() takes off a dangling «so».
 */
#include "text/cleanup/InnerFillers.h"

#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/FillerCommas.h"

namespace pellumar::EnglishCleanupRules::detail {

namespace {


const WordSet& beVerbs() {
  static const WordSet words{"is",    "are",   "was",   "were",    "be",      "been",  "being",  "am",    "it's",
                             "that's", "he's", "she's", "we're",   "they're", "i'm",   "you're", "there's"};
  return words;
}

// After these, «like» belongs to the verb, as in «looks like» or «feels like», so hedgeLike()
// exempts them from several of its rules.
const WordSet& perceptionVerbs() {
  static const WordSet words{"looks", "look", "looked", "seems", "seem", "feel", "feels", "felt", "sounds", "sound"};
  return words;
}

// Words after which «like» may be the verb, as in «we like» or «would like», or may close a
// question such as «what you're like».
const WordSet& hedgeVerbs() {
  static const WordSet words{"i",      "we",     "you",  "they", "he",   "she",  "would",    "do",
                             "don't",  "didn't", "does", "really", "also", "might", "to",     "i'd",
                             "we'd",   "you'd",  "they'd", "if",  "whatever", "what"};
  return words;
}

// Words in "-ing" that describe rather than act: «was like amazing» hedges, «was like going» compares.
const WordSet& describingIngWords() {
  static const WordSet words{"amazing",     "interesting", "boring",       "exciting",    "confusing",   "annoying",
                             "terrifying",  "stunning",    "surprising",   "shocking",    "disappointing", "frustrating",
                             "exhausting",  "relaxing",    "charming",     "depressing",  "embarrassing", "overwhelming",
                             "inspiring",   "tiring",      "amusing",      "fascinating", "refreshing",  "satisfying",
                             "thrilling",   "insane",      "crazy"};
  return words;
}

// «like five» or «like Monday» means «about» or «such as», so step() keeps «like» here before it
// looks at commas.
bool precedesAmount(const QString& next) {
  return numberWords().contains(next) || (!next.isEmpty() && next[0].isNumber()) || next.startsWith(QLatin1Char('$')) ||
         weekdays().contains(next) || months().contains(next);
}

// One walk over the rest of a sentence; `kept` and `positions` grow together.
class Walk {
 public:
  // Keeps references to `words` and `result`, so both must outlive the walk. `result.output` has
  // to be empty at the start, or it would no longer match `positions_`.
  Walk(const QStringList& words, qsizetype start, bool keepFirst, FillerEditResult& result)
      : words_(words), start_(start), keepFirst_(keepFirst), result_(result) {}

  // Positions named `j` count from `start_`, and `m` is the number of words left from there.
  // keep() and remove() both return a position beyond `j`, which is what ends the loop.
  bool run() {
    const qsizetype m = words_.size() - start_;
    qsizetype j = 0;
    while (j < m) j = step(j, m);
    finalSo();
    return changed_;
  }

 private:
  QString coreAt(qsizetype j) const {
    const qsizetype index = start_ + j;
    return index < words_.size() ? core(words_[index]) : QString();
  }
  // The last kept word, not the last spoken one: in «it was um like great» the «like» sees «was».
  QString prev() const { return output().isEmpty() ? QString() : core(output().last()); }
  QStringList& output() const { return result_.output; }
  bool lastKeptHasComma() const { return !output().isEmpty() && trailing(output().last()).contains(QLatin1Char(',')); }

  // Output and positions have to grow in the same call, since finalSo() takes the last entry off
  // both.
  qsizetype keep(qsizetype j) {
    output().append(words_[start_ + j]);
    positions_.append(start_ + j);
    return j + 1;
  }
  // Records absolute positions as a half-open range and leaves the output alone; moving marks is
  // the caller's part.
  qsizetype remove(qsizetype j, qsizetype count) {
    result_.deleted.append({start_ + j, start_ + j + count});
    changed_ = true;
    return j + count;
  }
  // Commas of the last kept word are cut before the marks are added, so «fine,» with «.» becomes
  // «fine.» and not «fine,.».
  void moveOntoLastKept(const QString& marks) {
    if (!output().isEmpty()) output().last() = stripTrailingCommas(output().last()) + marks;
  }
  // Whether the words j to last of the rest are set off by commas: a comma after the word before
  // them as spoken (a hesitation removed in between keeps its own) and one after the last.
  bool setOffByCommas(qsizetype j, qsizetype last) const {
    return j > 0 && trailing(words_[start_ + j - 1]).contains(QLatin1Char(',')) &&
           trailing(words_[start_ + last]).contains(QLatin1Char(','));
  }
  // Removes `count` filler words; the marks after the last of them other than commas move onto the
  // last kept word, which then loses its own commas.
  qsizetype removeWithCommas(qsizetype j, qsizetype count) {
    const QString lastTrailing = trailing(words_[start_ + j + count - 1]);
    QString marks = lastTrailing;
    marks.remove(QLatin1Char(','));
    // A filler without marks leaves the previous comma in place. With a comma of its own both go:
    // «we went, you know, home» becomes «we went home».
    if (!output().isEmpty() && !lastTrailing.isEmpty()) moveOntoLastKept(marks);
    return remove(j, count);
  }

  qsizetype step(qsizetype j, qsizetype m) {
    // A held-back opening word skips the rules, since removing it would leave the sentence with
    // one word.
    if (j == 0 && keepFirst_) return keep(j);
    const QString& word = words_[start_ + j];
    const QString cur = core(word);
    const QString next = coreAt(j + 1);
    const QString following = coreAt(j + 2);

    if (cur == QLatin1String("like") && precedesAmount(next)) return keep(j);

    if (cur == QLatin1String("you") && next == QLatin1String("know") && j > 0) {
      // Set off by commas on both sides, the phrase is a pause whatever words surround it.
      if (setOffByCommas(j, j + 1)) return removeWithCommas(j, 2);
      // Here «you know» is a real clause, as in «do you know» or «you know what». Without such a
      // neighbour it goes: «it was you know fine» becomes «it was fine».
      const bool askedOrMeant =
          isOneOf(prev(), {"do", "did", "don't", "didn't", "if", "as", "would", "will", "can", "could", "should",
                           "that", "what", "how", "whether", "because", "let", "and", "but", "i", "we", "so", "might",
                           "may", "to", "all", "have", "does"}) ||
          isOneOf(following, {"what", "how", "why", "that", "where", "who", "if", "whether", "it", "him", "her",
                              "them", "me", "about", "the"});
      if (!askedOrMeant) return removeWithCommas(j, 2);
    }

    // Needs a comma before the word, and after it either a comma or the end of the sentence. «it
    // works, basically.» becomes «it works.», the full stop moving over.
    if (cur == QLatin1String("basically") && m > 2 && lastKeptHasComma() &&
        (trailing(word).contains(QLatin1Char(',')) || j == m - 1)) {
      QString marks;
      for (QChar c : trailing(word)) {
        if (QStringLiteral(".!?\"\u201d\u2019)").contains(c)) marks.append(c);
      }
      if (!marks.isEmpty()) moveOntoLastKept(marks);
      const qsizetype after = remove(j, 1);
      // Without closing marks nothing was moved, so the comma before the filler is still there and
      // is cut here: «we left, basically, early» becomes «we left early».
      if (!output().isEmpty()) output().last() = stripTrailingCommas(output().last());
      return after;
    }

    if (cur == QLatin1String("like") && j > 0) {
      // A «like» at the end of the sentence is left to hedgeLike(), which has to look for a
      // question first.
      if (j + 1 < m && setOffByCommas(j, j)) return removeWithCommas(j, 1);
      return hedgeLike(j, m);
    }

    if (isOneOf(cur, {"um", "uh", "uhm", "erm"})) {
      // The hesitation stood between two commas, and whether the first survives depends on its
      // word: «and, um, then» becomes «and then», while «Monday, um, we left» becomes «Monday, we
      // left».
      if (trailing(word).contains(QLatin1Char(',')) && !output().isEmpty() &&
          output().last().endsWith(QLatin1Char(',')) && FillerCommas::dropsComma(output().last(), QStringLiteral("en"))) {
        output().last() = stripTrailingCommas(output().last());
      }
      return remove(j, 1);
    }
    return keep(j);
  }

  // Called with at least one word before «like». The rules run from the clearest context to the
  // loosest, and a «like» that none of them claims is kept.
  qsizetype hedgeLike(qsizetype j, qsizetype m) {
    const QString& word = words_[start_ + j];
    const QString next = coreAt(j + 1);
    const QString p = prev();
    const QString likeTrailing = trailing(word);
    const bool afterVerbOfTaste = perceptionVerbs().contains(p) || hedgeVerbs().contains(p);

    if (j == m - 1) {
      // «what it feels like» needs its last word.
      if (afterVerbOfTaste) return keep(j);
      // «What is it like?» asks about a quality: the final "like" of a question is the question.
      if (likeTrailing.contains(QLatin1Char('?')) || PunctuationRules::looksLikeQuestion(sentenceText())) {
        return keep(j);
      }
      // A closing mark shows that the sentence really ended, so the filler can go and its mark
      // moves back: «it was late like.» becomes «it was late.». Without a mark the word stays.
      if (likeTrailing.contains(QLatin1Char('.')) || likeTrailing.contains(QLatin1Char('!'))) {
        const qsizetype after = remove(j, 1);
        moveOntoLastKept(likeTrailing);
        return after;
      }
      return keep(j);
    }

    // «what it's like, honestly»: "like" closing a clause after "it's", "is" or "was" says what
    // something is like; it is no hedge.
    if (isOneOf(p, {"it's", "is", "was"}) && likeTrailing.contains(QLatin1Char(','))) return keep(j);

    if (!afterVerbOfTaste) {
      // After a comma, a new clause starting with one of these words makes «like» a filler: «it
      // broke, like it just died» becomes «it broke, it just died». The comma stays to separate
      // the clauses.
      const bool commaBefore = lastKeptHasComma();
      if (commaBefore && isOneOf(next, {"it", "it's", "i", "i'm", "we", "we're", "they", "they're", "he", "she",
                                        "you", "you're", "there", "there's", "if", "so", "maybe", "just", "really"})) {
        return remove(j, 1);
      }
      if (next == QLatin1String("if")) return remove(j, 1);
      if (questionWords().contains(next) && beforeQuestionWord().contains(p)) return remove(j, 1);
      if (beforeObject().contains(p) && isOneOf(next, {"the", "a", "an", "some", "this", "these", "those", "our", "my",
                                                       "your", "their", "all"})) {
        return remove(j, 1);
      }
    }

    // The remaining rules read the previous word and the next as one phrase, so a mark between
    // them rules them out.
    if (output().isEmpty() || !trailing(output().last()).isEmpty()) return keep(j);
    // «it was like amazing» loses the hedge. «it was like a dream» is a comparison and stays,
    // which is why articles and pronouns are excluded.
    const bool beforeQuality =
        beVerbs().contains(p) && (!next.endsWith(QLatin1String("ing")) || describingIngWords().contains(next)) &&
        !isOneOf(next, {"a", "an", "the", "this", "that", "it", "him", "her", "them", "me", "us", "you", "to", "what",
                        "how", "my", "our", "your", "his", "their"});
    const bool beforeFiller =
        isOneOf(next, {"um", "uh", "basically", "honestly", "literally", "totally", "finally", "super", "really", "so"});
    const bool afterFiller = isOneOf(p, {"um", "uh", "basically", "honestly", "and"}) &&
                             isOneOf(next, {"the", "we", "i", "our", "my"});
    if (beforeQuality || beforeFiller || afterFiller) return remove(j, 1);
    return keep(j);
  }

  // Joins the whole sentence, dropped openings included, because looksLikeQuestion() should see it
  // as spoken.
  QString sentenceText() const { return words_.join(QLatin1Char(' ')); }

  // Removes a trailing «so» and hands its marks back: «we can go so.» becomes «we can go.». After
  // «think», «hope» and similar words it carries the meaning and stays.
  void finalSo() {
    // The count includes the «so» itself, so at least three words remain.
    if (output().size() < 4 || core(output().last()) != QLatin1String("so")) return;
    const QString before = core(output()[output().size() - 2]);
    if (isOneOf(before, {"think", "hope", "guess", "said", "do", "not", "believe", "and", "or", "suppose", "say"})) return;
    // Fetched from `positions_` because earlier removals make output positions differ from spoken
    // ones.
    const qsizetype position = positions_.takeLast();
    const QString removed = output().takeLast();
    result_.deleted.append({position, position + 1});
    moveOntoLastKept(trailing(removed));
    changed_ = true;
  }

  const QStringList& words_;
  qsizetype start_;
  bool keepFirst_;
  FillerEditResult& result_;
  // Absolute positions in `words_` of the kept words, index by index with the output.
  QList<qsizetype> positions_;
  bool changed_ = false;
};

}  // namespace

bool removeInnerFillers(const QStringList& words, qsizetype start, bool keepFirst, FillerEditResult& result) {
  return Walk(words, start, keepFirst, result).run();
}

}  // namespace pellumar::EnglishCleanupRules::detail
