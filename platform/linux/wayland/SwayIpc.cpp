/*
 * Builds and reads the frames of sway's socket and flattens a parsed layout tree into plain lists.
 * A caller sends what swayMessage returns, checks each reply's start with swayMessageHeader, and
 * hands the parsed JSON to swayTreeFrom. That walks the tree twice: recursively for windows, then
 * over the root's direct children for outputs. Nothing is kept between calls.
 */
#include "wayland/SwayIpc.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstring>

namespace pellumar::platform::wayland {

namespace swayipc {

constexpr char magic[] = "i3-ipc";
// Leaves out the literal's terminating zero, which sizeof would count: 6 bytes go on the wire, not
// 7.
constexpr qsizetype magicSize = 6;

// A missing or non-numeric field reads as 0, so a node without a rect yields an empty one at the
// origin.
QRect rectOf(const QJsonObject& node) {
  const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
  return QRect(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
               rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt());
}

// Appends depth first, a node before its children and tiled children before floating ones. A
// container without a pid is not listed itself, but its children are still visited.
void collect(const QJsonObject& node, std::vector<SwayWindow>& windows) {
  const QString type = node.value(QLatin1String("type")).toString();
  if ((type == QLatin1String("con") || type == QLatin1String("floating_con")) && node.contains(QLatin1String("pid"))) {
    SwayWindow window;
    window.processId = node.value(QLatin1String("pid")).toInteger();
    window.focused = node.value(QLatin1String("focused")).toBool();
    window.title = node.value(QLatin1String("name")).toString();
    window.rect = rectOf(node);
    const QString appId = node.value(QLatin1String("app_id")).toString();
    const QString windowClass =
        node.value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")).toString();
    // A null app_id reads as an empty string, so the class is tried next; with both empty the
    // optional stays unset.
    if (!appId.isEmpty()) window.applicationId = appId;
    else if (!windowClass.isEmpty()) window.applicationId = windowClass;
    windows.push_back(window);
  }
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const auto& child : node.value(QLatin1String(children)).toArray()) collect(child.toObject(), windows);
  }
}

// The root's outputs. sway keeps its scratchpad on an output of its own ("__i3"), which no
// screen shows; a disabled output is not in the tree at all.
std::vector<SwayOutput> outputsOf(const QJsonObject& root) {
  std::vector<SwayOutput> outputs;
  for (const auto& value : root.value(QLatin1String("nodes")).toArray()) {
    const QJsonObject node = value.toObject();
    if (node.value(QLatin1String("type")).toString() != QLatin1String("output")) continue;
    const QString name = node.value(QLatin1String("name")).toString();
    if (name.startsWith(QLatin1String("__"))) continue;
    outputs.push_back({name, rectOf(node)});
  }
  return outputs;
}

}  // namespace swayipc

QByteArray swayMessage(quint32 type, const QByteArray& payload) {
  QByteArray message(swayipc::magic, swayipc::magicSize);
  const quint32 length = static_cast<quint32>(payload.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  // With an empty payload the message ends here, at 6 + 4 + 4 = 14 bytes, which is headerSize.
  message.append(reinterpret_cast<const char*>(&type), sizeof type);
  message.append(payload);
  return message;
}

std::optional<SwayMessageHeader> swayMessageHeader(const char* bytes) {
  if (std::memcmp(bytes, swayipc::magic, swayipc::magicSize) != 0) return std::nullopt;
  SwayMessageHeader header;
  // Copied rather than cast: at offsets 6 and 10 the fields need not be aligned for a quint32.
  std::memcpy(&header.payloadLength, bytes + swayipc::magicSize, sizeof header.payloadLength);
  std::memcpy(&header.type, bytes + swayipc::magicSize + sizeof header.payloadLength, sizeof header.type);
  return header;
}

QString swaySocketPath() { return qEnvironmentVariable("SWAYSOCK"); }

std::optional<SwayWindow> focusedSwayWindow(const std::vector<SwayWindow>& windows) {
  for (const auto& window : windows) {
    if (window.focused) return window;
  }
  // Reached too when the focus is on a node collect() does not list, such as an empty workspace.
  return std::nullopt;
}

std::vector<SwayWindow> swayWindowsIn(const QJsonObject& tree) {
  std::vector<SwayWindow> windows;
  swayipc::collect(tree, windows);
  return windows;
}

SwayTree swayTreeFrom(const QJsonObject& tree) { return {swayWindowsIn(tree), swayipc::outputsOf(tree)}; }

}  // namespace pellumar::platform::wayland
