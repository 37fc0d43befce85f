#pragma once

namespace pellumar::app::LiveWordMotion {

// How one live word is drawn at a moment of its motion: faded, grown (1 is its own size), risen
// below its place, slid toward the leading side and blurred, in points.
struct Look {
  double opacity = 1;
  double grow = 1;
  double rise = 0;
  double slide = 0;
  double blur = 0;
  friend bool operator==(const Look&, const Look&) = default;
};

// The word at rest in its place.
inline constexpr Look settled{};

// The eased share, 0 to 1, of a motion of `durationMs` that began `elapsedMs` ago: Qt's OutCubic
// curve over the time elapsed, whole milliseconds, as Qt's animations take it.
double eased(int elapsedMs, int durationMs);

// From `from` toward `to` by the eased share, in the very arithmetic of Qt's number animations, so
// that a word moved here stands where one of theirs would, to the last bit.
double between(double from, double to, double share);

// A word arriving `elapsedMs` into an arrival of `durationMs`: it fades in, grows from 0.86 at its
// bottom centre, rises 5 pt into place and comes into focus; under reduced motion it only fades in.
Look arriving(int elapsedMs, int durationMs, bool reduced);

// A word leaving `elapsedMs` into a departure of `durationMs` that began at `from`: it fades out by
// five eighths of the way, slides 12 pt toward the leading side, shrinks to 0.9 and blurs; under
// reduced motion it only fades out (and settles whatever of an arrival it was still in).
Look leaving(const Look& from, int elapsedMs, int durationMs, bool reduced);

// The size a word is drawn at for `grow`: whole fiftieths, under a quarter of a pixel of the words'
// height apart. Text drawn at a new scale is rasterised afresh: the few scales of these steps stay
// in the font's glyph cache from one word to the next, where a new scale at every frame never does.
double drawnScale(double grow);

}  // namespace pellumar::app::LiveWordMotion
