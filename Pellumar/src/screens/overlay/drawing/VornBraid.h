#pragma once

#include <array>
#include <functional>
#include <vector>

namespace pellumar::app {

// The "loops" voice drawing: two luminous threads across the dot grid whose height follows the
// microphone level, with the level's history travelling outward from the middle so that speech
// ripples spread to both ends. The second thread is displaced the opposite way, so the two
// cross and braid. While a dictation is processed a pulse flows along them; when it is done they
// close from the middle outward. Every lit dot leaves a short afterglow.
//
// The simulation runs in fixed steps of 1/240 s independent of the frame rate; the owner enters
// a stage, advances the clock and asks for one frame of per-dot light. Buffers are sized once per
// grid and reused, so a frame allocates nothing.
class VornBraid {
 public:
  enum class Stage { idle, listening, working, done };

  static constexpr double stepSeconds = 1.0 / 240.0;
  static constexpr int historySteps = 512;
  static constexpr int historyChannels = 5;

  // Automatic gain: turns a decibel-like loudness into 0…1 relative to the room's quiet level.
  struct AutoLevel {
    double peak = -30;
    double room = -55;
    double step(double loudness, double dt);
  };

  // Follows the gained level with a rising/falling follower, a loudness reservoir and a kick spring.
  struct Voice {
    double level = 0;
    double reservoir = 0;
    double energy = 0;
    double kick = 0;
    double kickVelocity = 0;
    double band = 0;
    void step(double raw, double h);
  };

  // One thread's motion and its ring of the last 512 steps × 5 channels (step-major).
  struct Trace {
    double envelope = 0;
    double amplitude = 0;
    double amplitudeVelocity = 0;
    std::array<double, 4> phases{};
    std::vector<double> history = std::vector<double>(historySteps * historyChannels, 0.0);
    int head = 0;

    void tick(const Voice& voice, double live, double h);
    // Where in the ring `delay` seconds ago lies: the two neighbouring slots and the share of the
    // older one. At most 510 steps back.
    struct PastSlots {
      int newer;
      int older;
      double fraction;
    };
    PastSlots slotsAt(double delay) const;
    double valueAt(const PastSlots& pastSlots, int channel) const;
    // The channel's value `delay` seconds ago, interpolated between steps.
    double past(double delay, int channel) const { return valueAt(slotsAt(delay), channel); }
  };

  // Half-height in rows available above and below the middle row at a column.
  using Limit = std::function<double(int column)>;

  VornBraid();

  // Moves to a stage; re-entering the current stage changes nothing.
  void enterStage(Stage next);
  // Adds a frame's time (at most 0.25 s of it) and runs one fixed step per 1/240 s accumulated.
  void advance(double dt, double level);
  void stepOnce(double level);

  // Renders the current state: `light` gets the display brightness of each dot (0…1, after a
  // brightness curve), `power` the combined raw intensity; both are row × columns + column and
  // are replaced only when their length is wrong. `dt` only decays the afterglow.
  void draw(int columns, int rows, int fullColumns, const Limit& limit, double margin, double dt,
            std::vector<float>& light, std::vector<float>& power);

  Stage stage() const { return stage_; }
  double elapsed() const { return elapsed_; }
  bool entersFromHidden() const { return entersFromHidden_; }
  double speedAtDone() const { return speedAtDone_; }
  double flowOffset() const { return flowOffset_; }
  double width() const { return width_; }
  double pending() const { return pending_; }
  double time() const { return time_; }
  double live() const { return live_; }
  double cool() const { return cool_; }
  double grid() const { return grid_; }
  const Trace& trace(int index) const { return traces_[static_cast<std::size_t>(index)]; }

 private:
  enum class ScanMode { steady, entrance, flow, closing };
  struct Scan {
    double amp;
    double bright;
    double swell;
  };
  struct Shaping {
    ScanMode mode = ScanMode::steady;
    double a = 0;
    double b = 0;
    double c = 0;
  };

  void resize(int columns, int rows);
  Scan scan(const Shaping& shaping, double x) const;
  void shapeThreads(const Shaping& shaping, double g, double halfWidth, double middle,
                    double maxAvail, double margin, double stageBright, double base);

  void nearestSegments(std::size_t thread, int column, int first, int last);
  void lightDots(double dt, double decayScale, double trailFloor, std::vector<float>& light,
                 std::vector<float>& power);

  AutoLevel autoLevel_;
  std::array<Voice, 2> voices_{};
  std::array<Trace, 2> traces_;
  double live_ = 0;
  double carrier_ = 0;
  double time_ = 0;
  double pending_ = 0;
  Stage stage_ = Stage::listening;
  double elapsed_ = 0;
  bool entersFromHidden_ = true;
  double flowOffset_ = 0;
  double flowTurn_ = 0;
  double speedAtDone_ = 0;
  double width_ = 112;
  double cool_ = 0;
  double coolVelocity_ = 0;
  double grid_ = 1;
  int columns_ = 0;
  int rows_ = 0;
  std::array<std::vector<double>, 2> ys_;
  std::array<std::vector<double>, 2> bright_;
  std::array<std::vector<float>, 2> heads_;
  std::array<std::vector<float>, 2> tails_;
  std::array<std::vector<double>, 2> inverseLengths_;
  // The nearest segment's squared distance and brightness for the dots of the column being lit,
  // padded to whole blocks of the rows the search handles side by side.
  std::array<std::vector<double>, 2> nearest_;
  std::array<std::vector<double>, 2> nearestBright_;
  // Each column's limit, read once per frame.
  std::vector<double> limits_;
};

}  // namespace pellumar::app
