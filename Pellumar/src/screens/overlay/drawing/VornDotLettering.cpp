/*
 * Turns short messages into lists of lit dots, using a five-row capital font with a few accents.
 * Text is trimmed, upper-cased and split into base letters and combining marks, then laid out left
 * to right with a running column cursor. A character the font lacks makes the whole line fail, so
 * a partly spelled line is never returned. Messages of several words are also tried on two lines,
 * and the candidates that can be written are centred around the origin in order of preference.
 */
#include "screens/overlay/drawing/VornDotLettering.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace pellumar::app {

namespace {

// The strings of one glyph have equal length, because layout takes the first row's length as the
// width of the letter.
struct Glyph {
  char32_t letter;
  std::array<const char*, 5> rows;  // top first; "1" is a lit dot
};

// clang-format off
constexpr std::array<Glyph, 26> glyphs{{
    {U'A', {".11.", "1..1", "1111", "1..1", "1..1"}},
    {U'B', {"111.", "1..1", "111.", "1..1", "111."}},
    {U'C', {".111", "1...", "1...", "1...", ".111"}},
    {U'D', {"111.", "1..1", "1..1", "1..1", "111."}},
    {U'E', {"1111", "1...", "111.", "1...", "1111"}},
    {U'F', {"1111", "1...", "111.", "1...", "1..."}},
    {U'G', {".111", "1...", "1.11", "1..1", ".111"}},
    {U'H', {"1..1", "1..1", "1111", "1..1", "1..1"}},
    {U'I', {"111", ".1.", ".1.", ".1.", "111"}},
    {U'J', {"..11", "...1", "...1", "1..1", ".11."}},
    {U'K', {"1..1", "1.1.", "11..", "1.1.", "1..1"}},
    {U'L', {"1...", "1...", "1...", "1...", "1111"}},
    {U'M', {"1...1", "11.11", "1.1.1", "1...1", "1...1"}},
    {U'N', {"1..1", "11.1", "1.11", "1..1", "1..1"}},
    {U'O', {".11.", "1..1", "1..1", "1..1", ".11."}},
    {U'P', {"111.", "1..1", "111.", "1...", "1..."}},
    {U'Q', {".11.", "1..1", "1..1", "1.11", ".111"}},
    {U'R', {"111.", "1..1", "111.", "1.1.", "1..1"}},
    {U'S', {".111", "1...", ".11.", "...1", "111."}},
    {U'T', {"111", ".1.", ".1.", ".1.", ".1."}},
    {U'U', {"1..1", "1..1", "1..1", "1..1", ".11."}},
    {U'V', {"1...1", "1...1", ".1.1.", ".1.1.", "..1.."}},
    {U'W', {"1...1", "1...1", "1.1.1", "11.11", "1...1"}},
    {U'X', {"1..1", "1..1", ".11.", "1..1", "1..1"}},
    {U'Y', {"1.1", "1.1", ".1.", ".1.", ".1."}},
    {U'Z', {"1111", "...1", ".11.", "1...", "1111"}},
}};
// clang-format on

const Glyph* glyphFor(char32_t scalar) {
  if (scalar < U'A' || scalar > U'Z') return nullptr;
  // The table is indexed by distance from A and the letter field is not consulted, so entries must
  // stay complete and in alphabetical order.
  return &glyphs[scalar - U'A'];
}

// An accent: the row it sits on and the columns it lights within a letter of width w.
struct Mark {
  int row;
  std::vector<int> (*columns)(int w);
};

std::vector<int> innerBar(int w) {
  std::vector<int> columns;
  for (int c = 1; c <= std::max(w - 1, 2) - 1; ++c) columns.push_back(c);
  return columns;
}

// Row −3 lies above the letter and row 3 below it. On a letter of width 4 the acute lights column
// 2 and the grave column 1; on width 3 both light column 1. Ring, circumflex and tilde share the
// same bar.
std::optional<Mark> markFor(char32_t scalar) {
  switch (scalar) {
    case 0x0301: return Mark{-3, [](int w) { return std::vector<int>{w / 2}; }};
    case 0x0300: return Mark{-3, [](int w) { return std::vector<int>{(w - 1) / 2}; }};
    case 0x0308: return Mark{-3, [](int w) { return std::vector<int>{0, w - 1}; }};
    case 0x030A:
    case 0x0302:
    case 0x0303: return Mark{-3, innerBar};
    case 0x0327: return Mark{3, [](int w) { return std::vector<int>{w / 2}; }};
    default: return std::nullopt;
  }
}

bool isLineEdgeSpace(char32_t scalar) { return u_isUWhiteSpace(static_cast<UChar32>(scalar)) != 0; }

bool isFinalPunctuation(char32_t scalar) {
  return scalar == U'.' || scalar == U'!' || scalar == U'\u3002' || scalar == U'\uFF01';
}

std::u32string scalars(const icu::UnicodeString& text) {
  std::u32string out;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    out.push_back(static_cast<char32_t>(c));
    i = text.moveIndex32(i, 1);
  }
  return out;
}

// Trimmed of white space at both ends, then of final full stops and exclamation marks (white
// space they uncover stays).
std::u32string cleaned(std::u32string text) {
  std::size_t begin = 0;
  while (begin < text.size() && isLineEdgeSpace(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && isLineEdgeSpace(text[end - 1])) --end;
  while (end > begin && isFinalPunctuation(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Upper-casing may lengthen the text, as ß becomes SS. Canonical decomposition then puts combining
// marks after their base letter, É becoming E and U+0301, which is the order make relies on.
std::optional<std::u32string> upperDecomposed(const std::u32string& text) {
  icu::UnicodeString unicode;
  for (const char32_t c : text) unicode.append(static_cast<UChar32>(c));
  unicode.toUpper(icu::Locale::getDefault());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || nfd == nullptr) return std::nullopt;
  const icu::UnicodeString decomposed = nfd->normalize(unicode, status);
  if (U_FAILURE(status)) return std::nullopt;
  return scalars(decomposed);
}

// Runs of spaces yield no empty pieces. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = text.find(' ', start);
    const std::size_t end = space == std::string_view::npos ? text.size() : space;
    if (end > start) out.push_back(text.substr(start, end - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string_view>& pieces, std::size_t from, std::size_t to) {
  std::string line;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) line += ' ';
    line += pieces[i];
  }
  return line;
}

}  // namespace

std::optional<VornDotLettering> VornDotLettering::make(std::string_view text) {
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  const std::u32string trimmed = cleaned(scalars(unicode));
  if (trimmed.empty()) return std::nullopt;
  const auto letters = upperDecomposed(trimmed);
  if (!letters) return std::nullopt;

  VornDotLettering lettering;
  // cursor is the column where the next letter starts, one blank column after the previous one.
  // prev is that previous letter's width, or 0 at the start and after a space, which is how a mark
  // without a letter is rejected.
  int cursor = 0;
  int prev = 0;
  for (const char32_t scalar : *letters) {
    if (const auto mark = markFor(scalar)) {
      if (prev < 1) return std::nullopt;
      // Steps back over the gap and the letter to its first column. For É the E leaves cursor at 5
      // and prev at 4, so start is 0 and the accent lands in column 2.
      const int start = cursor - prev - 1;
      for (const int column : mark->columns(prev)) lettering.dots.push_back({start + column, mark->row, 0});
      continue;
    }
    if (scalar == U' ') {
      // Together with the gap after the letter this leaves four blank columns between words.
      cursor += 3;
      prev = 0;
      continue;
    }
    const Glyph* glyph = glyphFor(scalar);
    if (glyph == nullptr) return std::nullopt;
    for (int i = 0; i < 5; ++i) {
      const std::string_view row = glyph->rows[static_cast<std::size_t>(i)];
      for (std::size_t j = 0; j < row.size(); ++j) {
        if (row[j] == '1') lettering.dots.push_back({cursor + static_cast<int>(j), i - 2, 0});
      }
    }
    prev = static_cast<int>(std::string_view(glyph->rows[0]).size());
    cursor += prev + 1;
  }
  // Drops the gap after the last letter: HI ends with cursor 9 and is 8 columns wide.
  lettering.columns = std::max(cursor - 1, 0);
  const double span = std::max(lettering.columns - 1, 1);
  for (Dot& dot : lettering.dots) dot.along = dot.column / span;
  return lettering;
}

std::vector<VornDotLettering::Arrangement> VornDotLettering::arrangements(std::string_view message) {
  const std::vector<std::string_view> pieces = words(message);
  std::vector<std::vector<std::string>> candidates;
  candidates.push_back({std::string(message)});
  if (pieces.size() >= 2) {
    double bestMeasure = std::numeric_limits<double>::infinity();
    std::size_t bestSplit = 0;
    // Picks the split whose wider line is narrowest. For "No speech detected" the first split
    // measures max(9, 70) and the second max(42, 37), so the lines become "No speech" and
    // "detected".
    for (std::size_t split = 1; split < pieces.size(); ++split) {
      double measure = 0;
      for (const std::string& line : {joined(pieces, 0, split), joined(pieces, split, pieces.size())}) {
        const auto lettering = make(line);
        measure = std::max(measure, lettering ? lettering->columns : std::numeric_limits<double>::infinity());
      }
      // The first split is taken even when its measure is infinite because a line cannot be
      // written, so bestSplit ends at 1 or more; on a tie the earlier split stays.
      if (bestSplit == 0 || measure < bestMeasure) {
        bestMeasure = measure;
        bestSplit = split;
      }
    }
    candidates.push_back({joined(pieces, 0, bestSplit), joined(pieces, bestSplit, pieces.size())});
  }
  if (message == "No speech detected") candidates.push_back({"No speech"});

  std::vector<Arrangement> result;
  for (const auto& lines : candidates) {
    std::vector<VornDotLettering> letterings;
    for (const std::string& line : lines) {
      auto lettering = make(line);
      if (!lettering) break;
      letterings.push_back(std::move(*lettering));
    }
    // One unwritable line drops the whole candidate, so half of a split message is never returned.
    if (letterings.size() != lines.size()) continue;
    const auto count = static_cast<double>(letterings.size());
    Arrangement arrangement;
    for (std::size_t g = 0; g < letterings.size(); ++g) {
      const VornDotLettering& line = letterings[g];
      const auto gd = static_cast<double>(g);
      for (const Dot& dot : line.dots) {
        // Lines sit 6.5 units apart around 0, so two lines are centred at −3.25 and 3.25; the
        // first covers reading positions 0 to 0.5 and the second 0.5 to 1. Rows beyond ±2 hold
        // accents.
        arrangement.spots.push_back({dot.column - (line.columns - 1) / 2.0,
                                     6.5 * gd - 6.5 * (count - 1) / 2 + dot.row, (dot.along + gd) / count,
                                     std::abs(dot.row) > 2});
      }
    }
    result.push_back(std::move(arrangement));
  }
  return result;
}

}  // namespace pellumar::app
