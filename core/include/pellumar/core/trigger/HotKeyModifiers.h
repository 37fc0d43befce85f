/*
 * Holds keyboard modifiers as bits of one 64-bit number and translates them to and from key-event
 * flags. The set operations work on the raw number and carry unknown bits along, so a raw value
 * from outside needs containsOnlySupportedModifiers before it is relied on. Both flag conversions
 * go member by member, because the stored bits and the event flags differ in order as well as
 * position, and a plain shift could not map one to the other.
 */
#pragma once

#include <QtGlobal>
#include <initializer_list>

namespace pellumar {

// The modifiers a shortcut needs held, as a bit set. The raw value is what the settings store
// keeps, so the bit of each member must never change.
class HotKeyModifiers {
 public:
  using RawValue = quint64;

  static constexpr RawValue commandBit = 1;
  static constexpr RawValue controlBit = 2;
  static constexpr RawValue optionBit = 4;
  static constexpr RawValue shiftBit = 8;

  constexpr HotKeyModifiers() = default;
  // Unknown bits are kept, not masked off, so that validation can still see them.
  constexpr explicit HotKeyModifiers(RawValue rawValue) : rawValue_(rawValue) {}
  constexpr HotKeyModifiers(std::initializer_list<HotKeyModifiers> members) {
    for (const auto member : members) rawValue_ |= member.rawValue_;
  }

  static constexpr HotKeyModifiers command() { return HotKeyModifiers(commandBit); }
  static constexpr HotKeyModifiers control() { return HotKeyModifiers(controlBit); }
  static constexpr HotKeyModifiers option() { return HotKeyModifiers(optionBit); }
  static constexpr HotKeyModifiers shift() { return HotKeyModifiers(shiftBit); }
  // 15 is 1 + 2 + 4 + 8; another member would need both this value and the bound of 16 below
  // changed.
  static constexpr HotKeyModifiers supported() { return HotKeyModifiers(15); }

  constexpr RawValue rawValue() const { return rawValue_; }
  constexpr bool isEmpty() const { return rawValue_ == 0; }
  // The empty set passes too; a caller that needs at least one modifier must also ask isEmpty().
  constexpr bool containsOnlySupportedModifiers() const { return rawValue_ < 16; }

  // Every bit of the other set must be present: 6 contains 2, but 2 does not contain 6. The empty
  // set is contained in any set.
  constexpr bool contains(HotKeyModifiers other) const { return (rawValue_ & other.rawValue_) == other.rawValue_; }
  constexpr bool isSubset(HotKeyModifiers of) const { return of.contains(*this); }
  constexpr bool isSuperset(HotKeyModifiers of) const { return contains(of); }
  constexpr bool isDisjoint(HotKeyModifiers with) const { return (rawValue_ & with.rawValue_) == 0; }

  constexpr HotKeyModifiers unite(HotKeyModifiers other) const { return HotKeyModifiers(rawValue_ | other.rawValue_); }
  constexpr HotKeyModifiers intersect(HotKeyModifiers other) const { return HotKeyModifiers(rawValue_ & other.rawValue_); }
  constexpr HotKeyModifiers symmetricDifference(HotKeyModifiers other) const {
    return HotKeyModifiers(rawValue_ ^ other.rawValue_);
  }
  constexpr void insert(HotKeyModifiers member) { rawValue_ |= member.rawValue_; }
  constexpr void remove(HotKeyModifiers member) { rawValue_ &= ~member.rawValue_; }

  // The key-event flags of the held modifiers (the flags the settings capture reads and the
  // warm-up rule compares with), and back.
  static constexpr quint64 commandFlag = 0x100000;
  static constexpr quint64 controlFlag = 0x40000;
  static constexpr quint64 optionFlag = 0x80000;
  static constexpr quint64 shiftFlag = 0x20000;
  // Raw value 6 (control and option) gives 0x40000 | 0x80000 = 0xC0000; unknown bits have no flag
  // and drop out.
  constexpr quint64 eventFlags() const {
    quint64 flags = 0;
    if (contains(command())) flags |= commandFlag;
    if (contains(control())) flags |= controlFlag;
    if (contains(option())) flags |= optionFlag;
    if (contains(shift())) flags |= shiftFlag;
    return flags;
  }
  // Flags other than these four are ignored, so the result holds supported modifiers only.
  static constexpr HotKeyModifiers fromEventFlags(quint64 flags) {
    HotKeyModifiers modifiers;
    if (flags & commandFlag) modifiers.insert(command());
    if (flags & controlFlag) modifiers.insert(control());
    if (flags & optionFlag) modifiers.insert(option());
    if (flags & shiftFlag) modifiers.insert(shift());
    return modifiers;
  }

  friend constexpr bool operator==(HotKeyModifiers, HotKeyModifiers) = default;

 private:
  RawValue rawValue_ = 0;
};

}  // namespace pellumar
