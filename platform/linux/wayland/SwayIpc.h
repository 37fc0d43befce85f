#pragma once

#include <QJsonDocument>
#include <QString>
#include <optional>

#include "wayland/SwayLayout.h"

namespace pellumar::platform::wayland {

// The framing of sway's IPC (i3's): "i3-ipc", the payload's length and the message's type, both
// 32-bit in the machine's order, then the payload. An event has the type's high bit set.
namespace swaymessage {
inline constexpr qsizetype headerSize = 14;
inline constexpr quint32 runCommand = 0;
inline constexpr quint32 subscribe = 2;
inline constexpr quint32 getTree = 4;
inline constexpr quint32 eventBit = 0x80000000u;
// The largest payload taken: a busy desktop's tree is a few hundred kilobytes, and a header that
// claims more is not sway's (or not sane) and must not make us hold gigabytes.
inline constexpr quint32 maximumPayloadBytes = 64u * 1024u * 1024u;
}  // namespace swaymessage

// A message for sway's socket.
QByteArray swayMessage(quint32 type, const QByteArray& payload);

// What the header that `bytes` begins with (headerSize of them at least) says of its message;
// nothing when it does not begin as sway's messages do. The length is as claimed: the caller
// holds it to maximumPayloadBytes.
struct SwayMessageHeader {
  quint32 payloadLength = 0;
  quint32 type = 0;
};
std::optional<SwayMessageHeader> swayMessageHeader(const char* bytes);

// The socket sway names in SWAYSOCK; empty outside a sway session.
QString swaySocketPath();

// A window sway manages.
struct SwayWindow {
  qint64 processId = 0;
  // Its Wayland app_id, or the X11 class of an Xwayland window; nothing when it has neither.
  std::optional<QString> applicationId;
  bool focused = false;
  // Where it is in sway's layout, in logical pixels.
  QRect rect;
  // Its title, as sway's criteria match it (title="...").
  QString title;
};

// What a tree sway gave holds for its readers: the windows, in the tree's order, and the outputs
// they are laid out on, as GET_OUTPUTS tells the active ones (the tree holds no other).
struct SwayTree {
  std::vector<SwayWindow> windows;
  std::vector<SwayOutput> outputs;
};

// The windows of a tree sway gave (GET_TREE's answer), in the tree's order.
std::vector<SwayWindow> swayWindowsIn(const QJsonObject& tree);
// The windows and the outputs of a tree sway gave.
SwayTree swayTreeFrom(const QJsonObject& tree);
// The one of `windows` that has the focus.
std::optional<SwayWindow> focusedSwayWindow(const std::vector<SwayWindow>& windows);

}  // namespace pellumar::platform::wayland
