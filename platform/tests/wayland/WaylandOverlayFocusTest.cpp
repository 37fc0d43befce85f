#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <functional>
#include <optional>

#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/FootTerminal.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pellumar::platform {
namespace {

constexpr int overlayShownTimeoutMs = 30000;

// The overlay shows on sway without taking the focus from the window the user dictates into. The
// overlay's window is a program of its own (waylandoverlay/OverlayTestWindow.cpp), a Qt GUI
// application on the compositor as the application is.
TEST(WaylandOverlay, TheTargetKeepsTheFocusWhenTheOverlayShows) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));

  QProcess overlay;
  overlay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  overlay.start(QStringLiteral(PELLUMAR_OVERLAY_TEST_WINDOW), {});
  ASSERT_TRUE(overlay.waitForStarted());
  QByteArray said;
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] {
        said += overlay.readAllStandardOutput();
        return said.contains("shown") || overlay.state() == QProcess::NotRunning;
      },
      overlayShownTimeoutMs))
      << "the overlay never showed";
  EXPECT_TRUE(said.contains("shown 1")) << said.toStdString();
  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId()) << "the overlay took the focus";
  overlay.kill();
  overlay.waitForFinished();
}

// sway's window tree as its own tool reads it (swaymsg -t get_tree).
std::optional<QJsonObject> swayTree() {
  QProcess swaymsg;
  swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
  if (!swaymsg.waitForFinished(10000) || swaymsg.exitCode() != 0) return std::nullopt;
  const auto document = QJsonDocument::fromJson(swaymsg.readAllStandardOutput());
  if (!document.isObject()) return std::nullopt;
  return document.object();
}

// Every node of the tree, floating ones too, depth first.
void eachNode(const QJsonObject& node, const std::function<void(const QJsonObject&)>& visit) {
  visit(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    for (const auto& child : node.value(QLatin1String(children)).toArray()) eachNode(child.toObject(), visit);
  }
}

QRect rectOf(const QJsonObject& node) {
  const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
  return QRect(rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
               rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt());
}

// What the tree says of the overlay: its rect, the output's, and which process has the focus.
struct TreeReading {
  std::optional<QRect> overlay;
  std::optional<QRect> output;
  qint64 focusedProcess = 0;
  std::optional<QRect> focused;
};

TreeReading readTree(qint64 overlayProcess) {
  TreeReading reading;
  const auto tree = swayTree();
  if (!tree) return reading;
  eachNode(*tree, [&](const QJsonObject& node) {
    const QString type = node.value(QLatin1String("type")).toString();
    if (type == QLatin1String("output") && node.value(QLatin1String("name")).toString() != QLatin1String("__i3")) {
      reading.output = rectOf(node);
    }
    if (node.value(QLatin1String("pid")).toInteger() == overlayProcess) reading.overlay = rectOf(node);
    if (node.value(QLatin1String("focused")).toBool()) {
      reading.focusedProcess = node.value(QLatin1String("pid")).toInteger();
      reading.focused = rectOf(node);
    }
  });
  return reading;
}

// What the overlay's process said of the focused window ("focused PID X Y W H"), once it has.
std::optional<std::pair<qint64, QRect>> focusedSaid(const QByteArray& said) {
  const qsizetype at = said.indexOf("focused ");
  if (at < 0) return std::nullopt;
  const qsizetype end = said.indexOf('\n', at);
  if (end < 0) return std::nullopt;
  const QList<QByteArray> fields = said.mid(at + 8, end - at - 8).split(' ');
  if (fields.size() != 5) return std::nullopt;
  return std::pair{fields[0].toLongLong(), QRect(fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt())};
}

// sway centres a floating window on its output; the overlay asks to be at the top edge, and sway's
// tree shows it there, centred, while the terminal the user types into keeps the focus throughout.
// The overlay's focused-window probe tells the terminal and its place as sway's tree has them (one
// output of scale 1: sway's layout and Qt's are one).
TEST(WaylandOverlay, SwayPlacesTheOverlayAtTheTopEdgeAndTheTargetKeepsTheFocus) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));

  QProcess overlay;
  overlay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  overlay.start(QStringLiteral(PELLUMAR_OVERLAY_TEST_WINDOW), {});
  ASSERT_TRUE(overlay.waitForStarted());
  QByteArray said;
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] {
        said += overlay.readAllStandardOutput();
        return said.contains("placed") || overlay.state() == QProcess::NotRunning;
      },
      overlayShownTimeoutMs))
      << "the overlay never showed: " << said.toStdString();

  TreeReading last;
  std::vector<qint64> focusSeen;
  const bool atTheTop = pellumar::testing::waitUntil(
      [&] {
        last = readTree(overlay.processId());
        focusSeen.push_back(last.focusedProcess);
        return last.overlay && last.output && last.overlay->top() == last.output->top();
      },
      overlayShownTimeoutMs);
  ASSERT_TRUE(last.overlay.has_value()) << "the overlay's window is not in sway's tree";
  ASSERT_TRUE(last.output.has_value());
  const QRect overlayRect = *last.overlay;
  const QRect outputRect = *last.output;
  std::printf("overlay in sway's tree: %d,%d %dx%d on output %d,%d %dx%d\n", overlayRect.x(), overlayRect.y(),
              overlayRect.width(), overlayRect.height(), outputRect.x(), outputRect.y(), outputRect.width(),
              outputRect.height());
  EXPECT_TRUE(atTheTop) << "the overlay's top is at " << overlayRect.y();
  EXPECT_EQ(overlayRect.top(), outputRect.top());
  EXPECT_LE(std::abs(overlayRect.center().x() - outputRect.center().x()), 1) << "centred on the output";
  for (const qint64 focused : focusSeen) EXPECT_EQ(focused, terminal.processId()) << "the overlay took the focus";
  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId());
  std::optional<std::pair<qint64, QRect>> probed;
  EXPECT_TRUE(pellumar::testing::waitUntil(
      [&] {
        said += overlay.readAllStandardOutput();
        probed = focusedSaid(said);
        return probed.has_value() || overlay.state() == QProcess::NotRunning;
      },
      overlayShownTimeoutMs))
      << "the probe never told the focused window: " << said.toStdString();
  ASSERT_TRUE(probed.has_value()) << said.toStdString();
  EXPECT_EQ(probed->first, terminal.processId());
  ASSERT_TRUE(last.focused.has_value());
  EXPECT_EQ(probed->second, *last.focused) << "the probe told " << said.toStdString();
  overlay.kill();
  overlay.waitForFinished();
}

}  // namespace
}  // namespace pellumar::platform
