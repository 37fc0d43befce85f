#include "wayland/SwayIpc.h"

#include <QJsonArray>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QLocalSocket>
#include <algorithm>
#include <cstring>

namespace pellumar::platform::wayland {

namespace swayipc {

constexpr char magic[] = "i3-ipc";
constexpr qsizetype magicSize = 6;
constexpr qsizetype headerSize = swaymessage::headerSize;
constexpr quint32 runCommand = swaymessage::runCommand;
constexpr quint32 getOutputs = swaymessage::getOutputs;
constexpr quint32 getTree = swaymessage::getTree;
// A tree of a busy desktop answers at once; a sway that does not is as good as none. The time is
// for the whole request, connection to last byte: a peer that sends a byte now and then must not
// hold the caller for as long as it likes.
constexpr int answerMilliseconds = 2000;
constexpr quint32 maximumAnswerBytes = swaymessage::maximumPayloadBytes;

QRect rectOf(const QJsonObject& node) {
  const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
  return QRect(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
               rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt());
}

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

// What is left of the request's time, for Qt's waits (which take -1 as forever, so never that).
int left(const QDeadlineTimer& deadline) { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)); }

}  // namespace swayipc

QByteArray swayMessage(quint32 type, const QByteArray& payload) {
  QByteArray message(swayipc::magic, swayipc::magicSize);
  const quint32 length = static_cast<quint32>(payload.size());
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&type), sizeof type);
  message.append(payload);
  return message;
}

std::optional<SwayMessageHeader> swayMessageHeader(const char* bytes) {
  if (std::memcmp(bytes, swayipc::magic, swayipc::magicSize) != 0) return std::nullopt;
  SwayMessageHeader header;
  std::memcpy(&header.payloadLength, bytes + swayipc::magicSize, sizeof header.payloadLength);
  std::memcpy(&header.type, bytes + swayipc::magicSize + sizeof header.payloadLength, sizeof header.type);
  return header;
}

QString swaySocketPath() { return qEnvironmentVariable("SWAYSOCK"); }

std::optional<SwayWindow> focusedSwayWindow(const std::vector<SwayWindow>& windows) {
  for (const auto& window : windows) {
    if (window.focused) return window;
  }
  return std::nullopt;
}

std::vector<SwayWindow> swayWindowsIn(const QJsonObject& tree) {
  std::vector<SwayWindow> windows;
  swayipc::collect(tree, windows);
  return windows;
}

SwayTree swayTreeFrom(const QJsonObject& tree) { return {swayWindowsIn(tree), swayipc::outputsOf(tree)}; }

std::unique_ptr<SwayIpc> SwayIpc::fromEnvironment() {
  const QString path = swaySocketPath();
  if (path.isEmpty()) return nullptr;
  return std::make_unique<SwayIpc>(path);
}

Expected<QJsonDocument, QString> SwayIpc::request(quint32 type, const QByteArray& payload) const {
  const QDeadlineTimer deadline(swayipc::answerMilliseconds);
  QLocalSocket socket;
  socket.connectToServer(socketPath_);
  if (!socket.waitForConnected(swayipc::left(deadline))) {
    return unexpected(QStringLiteral("sway's IPC socket %1 cannot be reached: %2").arg(socketPath_, socket.errorString()));
  }
  socket.write(swayMessage(type, payload));
  if (!socket.waitForBytesWritten(swayipc::left(deadline))) return unexpected(QStringLiteral("sway took no request"));
  QByteArray answer;
  qsizetype wanted = swayipc::headerSize;
  while (answer.size() < wanted) {
    if (socket.bytesAvailable() == 0 && (deadline.hasExpired() || !socket.waitForReadyRead(swayipc::left(deadline)))) {
      return unexpected(QStringLiteral("sway did not answer"));
    }
    answer.append(socket.readAll());
    if (wanted == swayipc::headerSize && answer.size() >= swayipc::headerSize) {
      const auto header = swayMessageHeader(answer.constData());
      if (!header) return unexpected(QStringLiteral("sway answered something else"));
      const quint32 answerLength = header->payloadLength;
      if (answerLength > swayipc::maximumAnswerBytes) {
        return unexpected(QStringLiteral("sway's answer claims %1 bytes, more than an answer can be").arg(answerLength));
      }
      wanted = swayipc::headerSize + answerLength;
    }
  }
  QJsonParseError error{};
  auto document = QJsonDocument::fromJson(answer.mid(swayipc::headerSize, wanted - swayipc::headerSize), &error);
  if (error.error != QJsonParseError::NoError) return unexpected(QStringLiteral("sway's answer is not JSON"));
  return document;
}

Expected<std::vector<SwayWindow>, QString> SwayIpc::windows() const {
  auto tree = request(swayipc::getTree, {});
  if (!tree) return unexpected(tree.error());
  return swayWindowsIn(tree->object());
}

std::optional<SwayWindow> SwayIpc::focusedWindow() const {
  const auto all = windows();
  if (!all) return std::nullopt;
  return focusedSwayWindow(*all);
}

Expected<std::vector<SwayOutput>, QString> SwayIpc::outputs() const {
  auto answer = request(swayipc::getOutputs, {});
  if (!answer) return unexpected(answer.error());
  std::vector<SwayOutput> outputs;
  for (const auto& value : answer->array()) {
    const QJsonObject output = value.toObject();
    if (!output.value(QLatin1String("active")).toBool()) continue;
    outputs.push_back({output.value(QLatin1String("name")).toString(), swayipc::rectOf(output)});
  }
  return outputs;
}

Expected<bool, QString> SwayIpc::run(const QString& command) const {
  auto answer = request(swayipc::runCommand, command.toUtf8());
  if (!answer) return unexpected(answer.error());
  bool all = true;
  for (const auto& result : answer->array()) all = all && result.toObject().value(QLatin1String("success")).toBool();
  return all;
}

}  // namespace pellumar::platform::wayland
