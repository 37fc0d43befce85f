#include <QSet>
#include <algorithm>

#include "base/Graphemes.h"
#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::WordCheck {

namespace {

// Below this similarity a word next to the heard one is not already the term on its own, so it may
// be joined to it.
constexpr float ownWordSimilarity = 0.9f;
// The smallest bar any span of two or more heard words meets, and the bar when one is a function word.
constexpr float spanMinimum = 0.55f;
constexpr float functionWordSpanMinimum = 0.85f;
// A short heard word much shorter than the term needs this much similarity.
constexpr float shortWordMinimum = 0.8f;

// One heard word as the searches compare it.
struct Heard {
  QString text;  // normalised
  std::u32string scalars;
  qsizetype characters = 0;
};

struct Term {
  QString original;  // as the caller passed it
  QString target;    // normalised
  std::u32string scalars;
  qsizetype characters = 0;  // of the term as passed
};

// The first term of every normalised form, in input order; terms of two characters or fewer say
// too little to be recognised by ear.
std::vector<Term> uniqueTerms(const QStringList& terms) {
  std::vector<Term> unique;
  QSet<QString> seen;
  for (const QString& term : terms) {
    const qsizetype characters = graphemes::count(term);
    if (characters <= 2) continue;
    QString target = normalized(term);
    if (target.isEmpty() || seen.contains(target)) continue;
    seen.insert(target);
    std::u32string scalars = wordchecktext::scalars(target);
    unique.push_back(Term{term, std::move(target), std::move(scalars), characters});
  }
  return unique;
}

float minimumFor(size_t uniqueTermCount) {
  if (uniqueTermCount <= 10) return 0.52f;
  if (uniqueTermCount <= 100) return 0.55f;
  return 0.6f;
}

struct Search {
  const std::vector<Heard>& heard;
  const QSet<QString>& otherTerms;
  float minimum;
  std::vector<Candidate>& out;

  bool excluded(const QString& text, const QString& target) const {
    return text.isEmpty() || text == target || otherTerms.contains(text);
  }

  void spanBar(const Term& term, size_t start, size_t length, float score) const {
    float bar = std::max(spanMinimum, minimum);
    for (size_t index = start; index < start + length; ++index) {
      if (functionWords().contains(heard[index].text)) {
        bar = std::max(functionWordSpanMinimum, bar);
        break;
      }
    }
    if (score >= bar) add(term, start, length, score);
  }

  void singleBar(const Term& term, size_t index, float score) const {
    const Heard& word = heard[index];
    if (stopwords().contains(word.text)) return;
    float bar = minimum;
    const double lengthRatio = static_cast<double>(word.characters) / static_cast<double>(term.characters);
    if (lengthRatio < 0.75 && word.characters < 5) bar = std::max(minimum, shortWordMinimum);
    if (score >= bar) add(term, index, 1, score);
  }

  void add(const Term& term, size_t start, size_t length, float score) const {
    out.push_back(Candidate{WordRange{static_cast<qint64>(start), static_cast<qint64>(start + length)},
                            term.original, score});
  }

  bool joinable(size_t index, const Term& term) const {
    return index < heard.size() && !heard[index].text.isEmpty() &&
           similarity(heard[index].scalars, term.scalars, ownWordSimilarity) < ownWordSimilarity;
  }

  // A one-word term against each heard word, and against that word run together with the next one
  // or two ("post gres" for Postgres).
  void wordCandidates(const Term& term) const {
    std::u32string joined;
    for (size_t j = 0; j < heard.size(); ++j) {
      if (excluded(heard[j].text, term.target)) continue;
      const float single = similarity(heard[j].scalars, term.scalars, minimum);
      if (term.characters >= 4 && joinable(j + 1, term)) {
        joined = heard[j].scalars + heard[j + 1].scalars;
        const float pair = similarity(joined, term.scalars, minimum);
        const float best = std::max(single, pair);
        if (term.characters >= 8 && joinable(j + 2, term)) {
          joined += heard[j + 2].scalars;
          const float triple = similarity(joined, term.scalars, minimum);
          if (triple > best) {
            if (triple >= minimum) spanBar(term, j, 3, triple);
            continue;
          }
        }
        if (best < minimum) continue;
        if (pair > single) {
          spanBar(term, j, 2, pair);
        } else {
          singleBar(term, j, single);
        }
        continue;
      }
      if (single >= minimum) singleBar(term, j, single);
    }
  }

  // A term of several words against runs of as many heard words, or one more, up to four.
  void phraseCandidates(const Term& term, qsizetype termWords) const {
    if (termWords >= 5) return;
    const size_t shortest = static_cast<size_t>(std::max<qsizetype>(2, termWords));
    const size_t longest = static_cast<size_t>(std::min<qsizetype>(termWords + 1, 4));
    const float bar = std::max(spanMinimum, minimum);
    for (size_t length = shortest; length <= longest; ++length) {
      if (length > heard.size()) break;
      for (size_t start = 0; start + length <= heard.size(); ++start) {
        QString phrase;
        for (size_t index = start; index < start + length; ++index) {
          if (heard[index].text.isEmpty()) continue;
          if (!phrase.isEmpty()) phrase.append(u' ');
          phrase.append(heard[index].text);
        }
        if (excluded(phrase, term.target)) continue;
        const float score = similarity(wordchecktext::scalars(phrase), term.scalars, bar);
        if (score >= bar) add(term, start, length, score);
      }
    }
  }
};

bool isSpokenCharacter(const QString& character) {
  const char32_t scalar = graphemes::base(character);
  return wordchecktext::isLetter(scalar) || wordchecktext::isNumeric(scalar) || scalar == U'\'' || scalar == U'\u2019';
}

}  // namespace

std::vector<Candidate> candidates(std::span<const TranscriptWord> words, const QStringList& terms,
                                  const OrdinaryWord& ordinary) {
  const std::vector<Term> unique = uniqueTerms(terms);
  if (unique.empty() || words.empty()) return {};

  std::vector<Heard> heard;
  heard.reserve(words.size());
  for (const TranscriptWord& word : words) {
    QString text = normalized(word.text);
    std::u32string scalars = wordchecktext::scalars(text);
    const qsizetype characters = graphemes::count(text);
    heard.push_back(Heard{std::move(text), std::move(scalars), characters});
  }
  QSet<QString> otherTerms;
  for (const Term& term : unique) otherTerms.insert(term.target);

  std::vector<Candidate> found;
  const Search search{heard, otherTerms, minimumFor(unique.size()), found};
  for (const Term& term : unique) {
    const qsizetype termWords = term.target.count(u' ') + 1;
    if (termWords < 2) {
      search.wordCandidates(term);
    } else {
      search.phraseCandidates(term, termWords);
    }
  }
  if (!ordinary) return found;

  std::vector<Candidate> kept;
  for (Candidate& candidate : found) {
    const auto span = words.subspan(static_cast<size_t>(candidate.words.lowerBound),
                                    static_cast<size_t>(candidate.words.count()));
    const QStringList tokens = spokenWords(span);
    const bool unusual = std::any_of(tokens.begin(), tokens.end(), [&](const QString& token) { return !ordinary(token); });
    if (unusual) kept.push_back(std::move(candidate));
  }
  return kept;
}

QStringList spokenWords(std::span<const TranscriptWord> words) {
  QStringList tokens;
  for (const TranscriptWord& word : words) {
    QString current;
    for (const QString& character : graphemes::split(word.text)) {
      if (isSpokenCharacter(character)) {
        current.append(character);
      } else if (!current.isEmpty()) {
        tokens.append(std::exchange(current, QString()));
      }
    }
    if (!current.isEmpty()) tokens.append(current);
  }
  return tokens;
}

}  // namespace pellumar::WordCheck
