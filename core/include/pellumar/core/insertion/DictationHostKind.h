#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// What kind of application will receive a dictation, as far as the destination of its text
// depends on the application alone.
enum class DictationHostKind { terminal, codeEditor, agentApp, other };

namespace DictationHostKinds {

// The kind of the application named by `identifier`: a reverse-DNS application identifier
// (matched by prefix, as application identifiers of one vendor share a stem) or an X11
// WM_CLASS name (matched whole). Letter case is ignored; no identifier gives `other`.
DictationHostKind kind(const std::optional<QString>& identifier);

}  // namespace DictationHostKinds

}  // namespace pellumar
