#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// The identity under which a system-wide shortcut is registered and by which its presses are
// recognised: a four-character signature and a number.
struct HotKeyIdentity {
  quint32 signature = 0;
  quint32 id = 0;
  friend bool operator==(const HotKeyIdentity&, const HotKeyIdentity&) = default;
};

constexpr quint32 fourCharCode(const char (&code)[5]) {
  return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16) | (quint32(quint8(code[2])) << 8) |
         quint32(quint8(code[3]));
}

// Modifier masks of a registration (the values the stored shortcut's modifiers are translated to).
namespace HotKeyMasks {
inline constexpr quint32 command = 256;
inline constexpr quint32 shift = 512;
inline constexpr quint32 option = 2048;
inline constexpr quint32 control = 4096;
}  // namespace HotKeyMasks

// Handler results: the press was taken, or it belongs to someone else and goes on to the next
// handler.
inline constexpr int hotKeyEventTaken = 0;
inline constexpr int hotKeyEventNotHandled = -9874;

enum class GlobalHotKeysErrorKind {
  noDisplay,         // no desktop session the service can work with
  combinationTaken,  // another program (or another of our registrations) holds the combination
  unknownKey,        // the key does not exist on this keyboard
  handlerFailed,
};

struct GlobalHotKeysError {
  GlobalHotKeysErrorKind kind;
  QString message;  // for the log; the user sees the shortcut's own error
};

// A press as the service delivers it; `identity` is absent when the press carried none that
// could be read.
struct HotKeyPress {
  std::optional<HotKeyIdentity> identity;
};

// System-wide keyboard shortcuts: handlers are offered every press in turn until one takes it;
// registrations say which key combinations are pressed. Presses are delivered on the thread that
// created the service (the main thread), from its event loop.
class GlobalHotKeys {
 public:
  using Handler = std::function<int(const HotKeyPress&)>;
  using Token = quint64;

  virtual ~GlobalHotKeys() = default;

  // Why the service can't work here, for the log and the settings; nothing when it can.
  virtual std::optional<QString> unavailableReason() const = 0;

  virtual Expected<Token, GlobalHotKeysError> installHandler(Handler handler) = 0;
  virtual void removeHandler(Token handler) = 0;

  // keyCode is a virtual key code of the stored shortcuts, modifiers a sum of HotKeyMasks.
  virtual Expected<Token, GlobalHotKeysError> registerHotKey(quint32 keyCode, quint32 modifiers,
                                                             HotKeyIdentity identity) = 0;
  virtual void unregisterHotKey(Token registration) = 0;
};

// The process's service: X11 key grabs on the root window, or one that explains why there is
// none (no X11 display reachable).
std::shared_ptr<GlobalHotKeys> makeGlobalHotKeys();

}  // namespace pellumar::platform
