#pragma once

#include <QtGlobal>

namespace pellumar::platform {

// The input this process posts itself (typing text into another application). The desktop does
// not say which client made a synthetic event, so whoever posts one notes it here first and each
// event tap takes the note when the event comes by, and ignores it. Every tap of the process sees
// the event, so a note is used up once per tap, not once for all: the first tap to read a paste's
// key would otherwise leave the others to take it for the user's. Notes are dropped after a second.
// Thread-safe.
namespace OwnSyntheticInput {

enum class Kind { key, button };

// `code` is the desktop's own key code or button number of the event about to be posted.
void note(Kind kind, quint32 code, bool press);
// True when the event was noted as ours and `tap` (any identity of the tap asking) has not yet
// taken that note; the note is then used up for `tap`.
bool take(const void* tap, Kind kind, quint32 code, bool press);

}  // namespace OwnSyntheticInput

}  // namespace pellumar::platform
