#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pellumar::app {

// Short texts written in the dot matrix's own dots: a five-row font of the capitals A–Z with a few
// accents above and below. Used for the wordmark and the no-speech notice, and as their measure.
class VornDotLettering {
 public:
  struct Dot {
    int column = 0;  // from the left edge of the lettering, gaps included
    int row = 0;     // −2 top row … 2 bottom row of a letter; −3 and 3 carry accents
    double along = 0;  // horizontal position as a fraction 0…1 of the width

    friend bool operator==(const Dot&, const Dot&) = default;
  };

  // A lit dot of an arrangement, in dot units around the arrangement's centre.
  struct Spot {
    double x = 0;
    double y = 0;
    double along = 0;  // reading position 0…1 across the whole message
    bool isMark = false;  // an accent rather than part of a letter

    friend bool operator==(const Spot&, const Spot&) = default;
  };

  struct Arrangement {
    std::vector<Spot> spots;
    friend bool operator==(const Arrangement&, const Arrangement&) = default;
  };

  // One line of UTF-8 text, upper-cased in the user's locale; nothing when the font cannot write
  // it (a digit, punctuation other than a final full stop or exclamation mark, an unknown accent).
  static std::optional<VornDotLettering> make(std::string_view text);

  // The ways to lay a message out on one or two centred lines, most preferred first; may be empty.
  static std::vector<Arrangement> arrangements(std::string_view message);

  int columns = 0;
  std::vector<Dot> dots;

  friend bool operator==(const VornDotLettering&, const VornDotLettering&) = default;
};

}  // namespace pellumar::app
