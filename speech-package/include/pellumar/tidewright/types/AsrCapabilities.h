#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace pellumar::TidewrightAudio {

// What a model or runtime can produce, as flags over a 16-bit raw value that is stored and compared
// as it is (the runtime selection compares whole raw values).
class AsrCapabilities {
 public:
  static constexpr std::uint16_t tdt = 1;                 // token-and-duration transducer text
  static constexpr std::uint16_t ctc = 2;                 // CTC text and CTC log-probabilities
  static constexpr std::uint16_t tokenTimestamps = 4;     // a time for every token
  static constexpr std::uint16_t wordTimestamps = 8;      // words with start, end and confidence
  static constexpr std::uint16_t segmentTimestamps = 16;  // segment times (no runtime offers them)
  static constexpr std::uint16_t keywordSpotting = 32;    // keyword hits over CTC log-probabilities
  static constexpr std::uint16_t rankedAlternatives = 64; // n-best alternatives from beam search
  static constexpr std::uint16_t rnnt = 128;              // plain RNN-T text (no duration head)

  constexpr AsrCapabilities() = default;
  constexpr explicit AsrCapabilities(std::uint16_t rawValue) : rawValue_(rawValue) {}
  // The set of the listed members: their bitwise OR.
  constexpr AsrCapabilities(std::initializer_list<std::uint16_t> members) {
    for (const std::uint16_t member : members) rawValue_ = static_cast<std::uint16_t>(rawValue_ | member);
  }

  constexpr std::uint16_t rawValue() const { return rawValue_; }
  constexpr bool isEmpty() const { return rawValue_ == 0; }
  constexpr bool contains(AsrCapabilities other) const { return (rawValue_ & other.rawValue_) == other.rawValue_; }
  constexpr bool isSubset(AsrCapabilities of) const { return of.contains(*this); }
  constexpr bool isDisjoint(AsrCapabilities with) const { return (rawValue_ & with.rawValue_) == 0; }

  constexpr AsrCapabilities unionWith(AsrCapabilities other) const {
    return AsrCapabilities(static_cast<std::uint16_t>(rawValue_ | other.rawValue_));
  }
  constexpr AsrCapabilities intersection(AsrCapabilities other) const {
    return AsrCapabilities(static_cast<std::uint16_t>(rawValue_ & other.rawValue_));
  }
  constexpr AsrCapabilities symmetricDifference(AsrCapabilities other) const {
    return AsrCapabilities(static_cast<std::uint16_t>(rawValue_ ^ other.rawValue_));
  }
  constexpr AsrCapabilities subtracting(AsrCapabilities other) const {
    return AsrCapabilities(static_cast<std::uint16_t>(rawValue_ & ~other.rawValue_));
  }

  // Adds the members; answers whether any of them was missing (false: all were already there).
  constexpr bool insert(AsrCapabilities members) {
    const bool added = !contains(members);
    rawValue_ = static_cast<std::uint16_t>(rawValue_ | members.rawValue_);
    return added;
  }
  // Removes the members; answers what was removed (empty when none of them was there).
  constexpr AsrCapabilities remove(AsrCapabilities members) {
    const AsrCapabilities removed = intersection(members);
    rawValue_ = static_cast<std::uint16_t>(rawValue_ & ~members.rawValue_);
    return removed;
  }

  friend constexpr bool operator==(AsrCapabilities, AsrCapabilities) = default;

 private:
  std::uint16_t rawValue_ = 0;
};

inline size_t qHash(AsrCapabilities capabilities, size_t seed = 0) {
  return std::hash<std::uint16_t>{}(capabilities.rawValue()) ^ seed;
}

}  // namespace pellumar::TidewrightAudio
