#include "pellumar/core/insertion/FocusedFieldSnapshot.h"

namespace pellumar {

const FocusedFieldSnapshot& FocusedFieldSnapshot::empty() {
  static const FocusedFieldSnapshot snapshot{};
  return snapshot;
}

}  // namespace pellumar
