/*
 * Checks that spoken text made sentence by sentence equals that of the whole text, that the short
 * way through ASCII text gives the same result as a full search, and that kept results do not
 * change the guards' answers. Fixed texts place sentence ends in awkward spots, and random texts
 * mix the same kinds of forms far more widely. The random tests also count how often they reached
 * the case they are meant for, so they cannot pass on texts that test nothing.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

namespace pellumar {
namespace {

using namespace TranscriptSemanticGuard;

// Under kept results the guards read spoken text sentence by sentence. These tests hold the
// spoken forms and the contraction expansion to what that needs, and the kept results to the
// guards' own answers.

QStringList sentencesOf(const QString& text) {
  // The slices touch each other and lose nothing, so joined they give back the text; the blank
  // after a mark opens the next sentence. The loop relies on each end lying beyond its start.
  QStringList sentences;
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype end = spokenSentenceEnd(text, start + 1);
    sentences.append(text.mid(start, end - start));
    start = end;
  }
  return sentences;
}

QString spoken(const QString& text, bool groupedYears, bool zeroMinutes) {
  // The order is fixed: written forms become words first, then contractions are expanded in the
  // result.
  return expandingContractions(spokenForms(text, groupedYears, zeroMinutes));
}

// Every variant the guards compare in.
void expectSameSentenceBySentence(const QString& text) {
  for (const bool groupedYears : {false, true}) {
    for (const bool zeroMinutes : {false, true}) {
      QString joined;
      for (const QString& sentence : sentencesOf(text)) joined += spoken(sentence, groupedYears, zeroMinutes);
      // Leaves only this helper on failure, not the test that called it.
      ASSERT_EQ(joined.toStdString(), spoken(text, groupedYears, zeroMinutes).toStdString())
          << text.toStdString() << " (years grouped: " << groupedYears << ", zero minutes: " << zeroMinutes << ")";
    }
  }
}

TEST(SpokenFormsSentences, ASentenceEndsAfterAMarkAndBlankButNotInsideAMeridiem) {
  // The stops inside "A. M." end nothing, but the one after the M does. "a map. Then" stays whole
  // as well, so a slice may hold more than one sentence; that is allowed, whereas a cut through a
  // form is not.
  const std::vector<std::pair<QString, QStringList>> rows{
      {"One. Two? Three! Four", {"One.", " Two?", " Three!", " Four"}},
      {"at 10 A. M. Then", {"at 10 A. M.", " Then"}},
      {"at 3:30 p. m.\nlater", {"at 3:30 p. m.", "\nlater"}},
      {"a map. Then", {"a map. Then"}},
      {"no mark here", {"no mark here"}},
  };
  for (const auto& [text, sentences] : rows) EXPECT_EQ(sentencesOf(text), sentences) << text.toStdString();
}

// Each row puts a sentence end where a pattern would otherwise read across it.
TEST(SpokenFormsSentences, SpokenTextAcrossASentenceEndIsThatOfEachSentence) {
  const QStringList texts{
      "We meet at 10:05 P. M. Then $5. 50 dollars",
      "It costs $. 5 and 20. % of it",
      "Mail john.smith@example.com. Or visit example.com. Now",
      "On March. 5 and May 21st. Twenty",
      "In 1999. 2005 was better. It's 3:07 a. m. Isn't it?",
      "He won't. Can't! They're 25.5% done. 1,250. 3rd",
      "I'm here. Let's go. It\u2019s late. That's 12:00 PM. Okay",
  };
  for (const QString& text : texts) {
    // With a single slice the check would compare the text with itself and prove nothing.
    ASSERT_GT(sentencesOf(text).size(), 1) << text.toStdString();
    expectSameSentenceBySentence(text);
  }
}

TEST(SpokenFormsSentences, RandomTextsGiveTheSameSpokenTextSentenceBySentence) {
  // Pieces of forms such as "$", "5." and "a." stand alone here, so chance can build a form across
  // a sentence end.
  const QStringList vocabulary = QStringLiteral(
      "$5 $ 5 5. 50 .5 20% 2.5% 1,250 1999 2005 1900 3:07 10:30 12:00 a. m. A. P. M. p.m. am PM AM. "
      "March May 21st 3rd 5th March. 5. 21 one two it's can't won't isn't they're I'm let's that's "
      "we'll I've it\u2019s john.smith@example.com example.com. a.b.co/x-1 minus - the at of and . ? ! , "
      "map. Then cap. A. P.")
                                        .split(QLatin1Char(' '));
  // The plain space is listed three times and so is drawn half of the time.
  const QStringList blanks{" ", " ", " ", "\n", "\t", "  "};
  std::mt19937 random(20261217);
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
  std::uniform_int_distribution<qsizetype> blank(0, blanks.size() - 1);
  // The number of words added to the first one, which makes 3 to 25 entries a text.
  std::uniform_int_distribution<int> length(2, 24);
  int split = 0;
  for (int round = 0; round < 1500; ++round) {
    QString text = vocabulary[pick(random)];
    for (int i = length(random); i > 0; --i) text += blanks[blank(random)] + vocabulary[pick(random)];
    if (sentencesOf(text).size() > 1) ++split;
    expectSameSentenceBySentence(text);
    // A failed assertion in the helper does not end this test, so without this check the loop
    // would go on and report round after round.
    if (HasFatalFailure()) return;
  }
  // More than half of the 1500 texts must have had at least one sentence end inside.
  EXPECT_GT(split, 750);
}

// A text holding a letter outside ASCII is searched whole for every form; an ASCII text only at
// the places its forms can begin. The same text with such a letter set apart at its end must read
// the same, so each random text is read both ways.
TEST(SpokenFormsSentences, AnAsciiTextReadsAsTheSameTextSearchedWhole) {
  // Holds near misses beside the real forms, such as "x1999", "_5", "5a" and "123rd", because the
  // short way must also agree on where no form begins.
  const QStringList vocabulary = QStringLiteral(
      "$5 $ 5 5. 50 .5 20% 2.5% 1,250 1,500.25 3.14 1999 2005 1900 1850 2100 x1999 _5 5a 3:07 10:30 10:30am 12:00 "
      "a. m. A. P. M. p.m. P.M pm. am AM. a.m a m p  m March MAY december May 21st DECEMBER 31st 3rd 2nd 11th 1ST "
      "22ND 123rd 5th March. 5. 21 one two it's can't CAN'T won't shan't isn't they're I'm let's LET'S that's we'll "
      "I've you've he's WHO'S cannot o'clock rock'n'roll john.smith@example.com example.com. a.b.co/x-1 the at of "
      "and . ? ! , map. Then cap. A. P. (3rd) \"5th\" -2nd")
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The empty entry joins two words directly, which puts a form right behind a letter, a digit or
  // a mark.
  const QStringList blanks{" ", " ", " ", "\n", "\t", "  ", ""};
  // The blank keeps the letter from touching the last word, where it could change how that word is
  // read.
  const QString apart = QStringLiteral(" \u00e9");
  std::mt19937 random(20261229);
  std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
  std::uniform_int_distribution<qsizetype> blank(0, blanks.size() - 1);
  std::uniform_int_distribution<int> length(1, 16);
  // Counted once for each of the four variants, so 3000 texts give up to 12000; the check at the
  // end asks for more than half.
  int rewritten = 0;
  for (int round = 0; round < 3000; ++round) {
    QString text = vocabulary[pick(random)];
    for (int i = length(random); i > 0; --i) text += blanks[blank(random)] + vocabulary[pick(random)];
    for (const bool groupedYears : {false, true}) {
      for (const bool zeroMinutes : {false, true}) {
        const QString ascii = spokenForms(text, groupedYears, zeroMinutes);
        ASSERT_EQ((ascii + apart).toStdString(), spokenForms(text + apart, groupedYears, zeroMinutes).toStdString())
            << text.toStdString() << " (years grouped: " << groupedYears << ", zero minutes: " << zeroMinutes << ")";
        if (ascii != text) ++rewritten;
      }
    }
    // Stands outside the two inner loops because the expansion depends on neither flag.
    ASSERT_EQ((expandingContractions(text) + apart).toStdString(), expandingContractions(text + apart).toStdString())
        << text.toStdString();
  }
  EXPECT_GT(rewritten, 6000);
}

// The guards' answers with spoken text kept from the comparisons before, in the order the
// formatting pass makes them: each text against its rewrite, then the rewrite against the next.
TEST(SpokenFormsSentences, KeptResultsGiveTheGuardsOwnAnswers) {
  // Neighbouring texts differ by one kind of change: a dropped filler, a time written anew,
  // another room number, another price, a sentence said twice or left out. Seven texts make six
  // pairs, and each text but the first and last is used on both sides.
  const QStringList chain{
      "Um, so we met at 3:05 P. M. The room is 405. It costs $450 a night.",
      "So we met at 3:05 PM. The room is 405. It costs $450 a night.",
      "We met at 3:05 PM. The room is 405. It costs $450 a night.",
      "We met at 3:05 PM. The room is 406. It costs $450 a night.",
      "We met at 3:05 PM. The room is 405. It costs $540 a night.",
      "We met at 3:05 PM. The room is 405. The room is 405. It costs $450 a night.",
      "We met at 3:05 PM. It costs $450 a night.",
  };
  std::vector<bool> formatting;
  std::vector<bool> facts;
  for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
    // These answers are taken before any KeptResults exists in this test, so they can serve as the
    // measure for the kept ones.
    formatting.push_back(preservesDictationFormatting(chain[i], chain[i + 1], QStringLiteral("en")));
    facts.push_back(preservesRewriteFacts(chain[i], chain[i + 1]));
  }
  // Both answers must occur; otherwise a guard that gave one constant answer would pass the
  // comparison below.
  ASSERT_NE(std::count(formatting.begin(), formatting.end(), true), 0);
  ASSERT_NE(std::count(formatting.begin(), formatting.end(), false), 0);

  // Lives through both rounds, while the inner one ends with each. The second round therefore asks
  // the same pairs again after a nested scope has ended, and the answers must not have changed.
  const KeptResults outer;
  for (int round = 0; round < 2; ++round) {
    const KeptResults inner;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
      EXPECT_EQ(preservesDictationFormatting(chain[i], chain[i + 1], QStringLiteral("en")), formatting[i]) << i;
      EXPECT_EQ(preservesRewriteFacts(chain[i], chain[i + 1]), facts[i]) << i;
    }
  }
}

}  // namespace
}  // namespace pellumar
