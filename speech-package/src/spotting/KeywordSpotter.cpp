/*
 * Finds keywords in CTC log probabilities by dynamic programming over the ways the vocabulary's
 * pieces can spell them. The constructor or make fills the index from piece to class. score marks
 * the keyword, has buildLattice turn it into arcs between character positions, and carries the
 * best path into each arc and blank state from frame to frame. detect scores each keyword, filters
 * by the threshold and sorts.
 */
#include "pellumar/tidewright/spotting/KeywordSpotter.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

namespace pellumar::TidewrightAudio {

namespace spotting {

constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
const QString wordStart = QStringLiteral("\u2581");

// One piece that spells the characters from `start` up to (not including) `end`.
struct Arc {
  int start = 0;
  int end = 0;
  qint64 classID = 0;
};

// A path's score so far and the frame its first piece was charged on.
struct PathState {
  float score = negativeInfinity;
  qint64 firstFrame = 0;
};

// "hello world" → "▁hello▁world": every space-separated part gets the word-start mark.
QString markedKeyword(const QString& keyword) {
  QString marked;
  // Skipping empty parts makes a run of spaces count as one, and an empty keyword stays empty.
  for (const QString& part : keyword.split(QLatin1Char(' '), Qt::SkipEmptyParts)) marked += wordStart + part;
  return marked;
}

// The offsets where the text's extended grapheme clusters begin, and its length at the end.
std::vector<qsizetype> characterBoundaries(const QString& text) {
  std::vector<qsizetype> boundaries;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype position = finder.toNextBoundary(); position >= 0; position = finder.toNextBoundary()) {
    boundaries.push_back(position);
  }
  // The finder starts at 0 and reports only later boundaries, so 0 is added by hand. Empty text
  // gives {0, 0}, a length of 1, which buildLattice refuses.
  if (boundaries.empty() || boundaries.back() != text.size()) boundaries.push_back(text.size());
  boundaries.insert(boundaries.begin(), 0);
  return boundaries;
}

// The arcs of a keyword and how they link, laid out flat for the pass over the frames.
struct Lattice {
  int length = 0;  // characters of the marked keyword
  std::vector<Arc> arcs;
  // The predecessors of arc k lie from predecessorStart[k] up to, not including,
  // predecessorStart[k + 1]; endingAt is cut the same way by position.
  std::vector<int> predecessorStart;  // arcs.size() + 1 offsets into predecessors
  std::vector<int> predecessors;
  std::vector<int> endingStart;  // length + 2 offsets into endingAt, by end position
  std::vector<int> endingAt;
};

// Looks up each substring between two character boundaries as a piece. "▁hi" has length 3 and may
// give the arcs ▁h (0 to 2), i (2 to 3) and ▁hi (0 to 3), so both spellings compete in score.
std::optional<Lattice> buildLattice(const QString& marked, const QHash<QString, qint64>& index,
                                    const CtcConfiguration& configuration) {
  const std::vector<qsizetype> bounds = characterBoundaries(marked);
  Lattice lattice;
  lattice.length = static_cast<int>(bounds.size()) - 1;
  if (lattice.length < 2) return std::nullopt;
  const int length = lattice.length;
  for (int a = 0; a < length; ++a) {
    for (int b = a + 1; b <= length; ++b) {
      const auto found = index.constFind(marked.mid(bounds[a], bounds[b] - bounds[a]));
      if (found == index.cend()) continue;
      const qint64 classID = found.value();
      // The class later indexes a frame's row, so it must lie below the class count. The blank is
      // left out because the blank states charge it.
      if (classID < configuration.classCount && classID != configuration.blank) lattice.arcs.push_back({a, b, classID});
    }
  }
  const auto reachesEnd = [length](const Arc& arc) { return arc.end == length; };
  // This proves only that some arc reaches the end. A gap earlier in the spelling shows up in
  // score, where no path gets a finite value.
  if (std::none_of(lattice.arcs.begin(), lattice.arcs.end(), reachesEnd)) return std::nullopt;

  const int arcCount = static_cast<int>(lattice.arcs.size());
  lattice.predecessorStart.push_back(0);
  for (const Arc& arc : lattice.arcs) {
    for (int j = 0; j < arcCount; ++j) {
      const Arc& before = lattice.arcs[static_cast<size_t>(j)];
      // CTC merges a repeated class, so two equal pieces in a row need a blank between them. In
      // "▁all" spelled ▁a, l, l, the second l is reached only through the blank state at position
      // 3.
      if (before.end == arc.start && before.classID != arc.classID) lattice.predecessors.push_back(j);
    }
    lattice.predecessorStart.push_back(static_cast<int>(lattice.predecessors.size()));
  }
  lattice.endingStart.push_back(0);
  // No arc ends at position 0, but its empty slot lets score index endingStart directly by
  // position.
  for (int position = 0; position <= length; ++position) {
    for (int j = 0; j < arcCount; ++j) {
      if (lattice.arcs[static_cast<size_t>(j)].end == position) lattice.endingAt.push_back(j);
    }
    lattice.endingStart.push_back(static_cast<int>(lattice.endingAt.size()));
  }
  return lattice;
}

}  // namespace spotting

KeywordSpotter::KeywordSpotter(const QStringList& vocabulary)
    : configuration_(CtcConfiguration{CtcLogProbabilities::classCount, CtcLogProbabilities::blank,
                                      CtcLogProbabilities::frameDuration}),
      vocabulary_(vocabulary) {
  // The first of duplicate pieces keeps its class.
  for (qsizetype i = 0; i < vocabulary.size(); ++i) {
    if (!index_.contains(vocabulary[i])) index_.insert(vocabulary[i], i);
  }
}

Expected<KeywordSpotter, TidewrightAudioError> KeywordSpotter::make(const QStringList& vocabulary,
                                                                   CtcConfiguration configuration) {
  if (static_cast<qint64>(vocabulary.size()) != configuration.classCount - 1) {
    return unexpected(TidewrightAudioError::invalidCtcConfiguration(
        QStringLiteral("The keyword vocabulary must contain one piece per non-blank class")));
  }
  KeywordSpotter spotter;
  spotter.configuration_ = configuration;
  spotter.vocabulary_ = vocabulary;
  for (qsizetype i = 0; i < vocabulary.size(); ++i) {
    // Pieces skip over the blank's class: with the blank at 2, pieces 0 and 1 keep their numbers
    // and piece 2 gets class 3.
    const qint64 classID = i < configuration.blank ? i : i + 1;
    if (!spotter.index_.contains(vocabulary[i])) spotter.index_.insert(vocabulary[i], classID);
  }
  return spotter;
}

std::optional<KeywordHit> KeywordSpotter::score(const QString& keyword,
                                                const CtcLogProbabilities& probabilities) const {
  using spotting::negativeInfinity;
  using spotting::PathState;
  // A different layout would make rows and classes disagree; the caller gets the same empty answer
  // as for a keyword that can't be spelled.
  if (!configuration_ || probabilities.configuration() != *configuration_) return std::nullopt;
  const qint64 frames = probabilities.frameCount();
  const auto lattice = spotting::buildLattice(spotting::markedKeyword(keyword), index_, *configuration_);
  if (!lattice || frames < 1) return std::nullopt;

  const int length = lattice->length;
  const size_t arcCount = lattice->arcs.size();
  const qint64 blank = configuration_->blank;
  // Blank states sit between characters, at positions 1 … length − 1 (index 0 unused).
  std::vector<PathState> arcs(arcCount), nextArcs(arcCount);
  // Each frame reads the previous frame's states and writes the next ones. Updating in place would
  // let a path take several steps within one frame.
  std::vector<PathState> blanks(static_cast<size_t>(length)), nextBlanks(static_cast<size_t>(length));
  float bestScore = negativeInfinity;
  qint64 bestFirst = 0;
  qint64 bestLast = 0;

  for (qint64 t = 0; t < frames; ++t) {
    const std::span<const float> row = probabilities[t];
    for (size_t k = 0; k < arcCount; ++k) {
      const spotting::Arc& arc = lattice->arcs[k];
      // Staying in the arc is the first candidate, as a piece may last several frames.
      PathState chosen = arcs[k];
      // Log probabilities don't exceed 0, so a fresh start at 0 beats a first piece held at, say,
      // -0.2, and firstFrame moves to t with it.
      if (arc.start == 0) {
        // A keyword may begin at any frame; what came before it costs nothing.
        if (chosen.score < 0) chosen = PathState{0, t};
      } else {
        // The strict comparison settles ties in order: holding the piece, then the blank, then a
        // preceding arc.
        if (blanks[static_cast<size_t>(arc.start)].score > chosen.score) chosen = blanks[static_cast<size_t>(arc.start)];
        for (int p = lattice->predecessorStart[k]; p < lattice->predecessorStart[k + 1]; ++p) {
          const PathState& before = arcs[static_cast<size_t>(lattice->predecessors[static_cast<size_t>(p)])];
          if (before.score > chosen.score) chosen = before;
        }
      }
      // Negative infinity plus a finite value stays negative infinity, so a state that can't be
      // reached yet never wins.
      nextArcs[k] = PathState{chosen.score + row[static_cast<size_t>(arc.classID)], chosen.firstFrame};
    }
    for (int position = 1; position < length; ++position) {
      // A blank is held or entered from an arc that ended here one frame earlier. Positions 0 and
      // length have no blank state, so silence around the keyword is not charged.
      PathState chosen = blanks[static_cast<size_t>(position)];
      for (int e = lattice->endingStart[static_cast<size_t>(position)];
           e < lattice->endingStart[static_cast<size_t>(position) + 1]; ++e) {
        const PathState& before = arcs[static_cast<size_t>(lattice->endingAt[static_cast<size_t>(e)])];
        if (before.score > chosen.score) chosen = before;
      }
      nextBlanks[static_cast<size_t>(position)] = PathState{chosen.score + row[static_cast<size_t>(blank)], chosen.firstFrame};
    }
    for (int e = lattice->endingStart[static_cast<size_t>(length)]; e < lattice->endingStart[static_cast<size_t>(length) + 1];
         ++e) {
      // This reads nextArcs because the current frame was just added there. On equal scores the
      // earliest end stays.
      const PathState& finished = nextArcs[static_cast<size_t>(lattice->endingAt[static_cast<size_t>(e)])];
      if (finished.score > bestScore) {
        bestScore = finished.score;
        bestFirst = finished.firstFrame;
        bestLast = t;
      }
    }
    arcs.swap(nextArcs);
    blanks.swap(nextBlanks);
  }
  // No path got through, for example when there are fewer frames than the shortest spelling has
  // pieces.
  if (bestScore == negativeInfinity) return std::nullopt;
  const double duration = configuration_->frameDuration;
  // The score is divided by the marked characters, not the frames: -6 for "▁hi" gives -2. The end
  // time is the end of the last frame, so frames 10 to 14 at 0.08 s run from 0.8 to 1.2 s.
  return KeywordHit{keyword, bestScore / static_cast<float>(length), static_cast<double>(bestFirst) * duration,
                    static_cast<double>(bestLast + 1) * duration};
}

std::vector<KeywordHit> KeywordSpotter::detect(const QStringList& keywords, const CtcLogProbabilities& probabilities,
                                               float threshold) const {
  std::vector<KeywordHit> hits;
  for (const QString& keyword : keywords) {
    // A keyword yields at most its single best hit, however often it is spoken.
    if (auto hit = score(keyword, probabilities); hit && hit->score >= threshold) hits.push_back(*std::move(hit));
  }
  // The stable sort leaves equal scores in the order the keywords were given.
  std::stable_sort(hits.begin(), hits.end(), [](const KeywordHit& a, const KeywordHit& b) { return a.score > b.score; });
  return hits;
}

}  // namespace pellumar::TidewrightAudio
