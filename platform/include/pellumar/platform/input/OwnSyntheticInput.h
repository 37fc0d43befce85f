#pragma once

#include <QtGlobal>

namespace pellumar::platform {

// The input this process posts itself (typing text into another application). The desktop does
// not say which client made a synthetic event, so whoever posts one notes it here first and the
// event taps take the note when the event comes by, and ignore it. Notes that no event claims
// within a second are dropped. Thread-safe.
namespace OwnSyntheticInput {

enum class Kind { key, button };

// `code` is the desktop's own key code or button number of the event about to be posted.
void note(Kind kind, quint32 code, bool press);
// True (and the note is used up) when the event was noted as ours.
bool take(Kind kind, quint32 code, bool press);

}  // namespace OwnSyntheticInput

}  // namespace pellumar::platform
