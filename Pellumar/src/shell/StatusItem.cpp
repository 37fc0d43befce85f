#include "pellumar/app/shell/StatusItem.h"

#include <QPainter>
#include <QPixmap>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(statusItemLog, "StatusItem")

namespace pellumar::app {

namespace {

// A microphone-like mark drawn at start-up, so the tray never shows an empty square.
QIcon statusIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2f, 0x6f, 0xeb));
  painter.drawRoundedRect(QRectF(22, 6, 20, 34), 10, 10);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0x2f, 0x6f, 0xeb), 5, Qt::SolidLine, Qt::RoundCap));
  painter.drawArc(QRectF(14, 14, 36, 36), 200 * 16, 140 * 16);
  painter.drawLine(QPointF(32, 50), QPointF(32, 58));
  return QIcon(pixmap);
}

constexpr int embedPollIntervalMs = 100;
constexpr int embedPollLimit = 50;

}  // namespace

StatusItem::StatusItem(QObject* parent) : QObject(parent) {
  QAction* quit = menu_.addAction(tr("Quit Pellumar"));
  connect(quit, &QAction::triggered, this, &StatusItem::quitRequested);
  icon_.setIcon(statusIcon());
  icon_.setToolTip(QStringLiteral("Pellumar"));
  icon_.setContextMenu(&menu_);
  embedPoll_.setInterval(embedPollIntervalMs);
  connect(&embedPoll_, &QTimer::timeout, this, &StatusItem::reportWhenEmbedded);
}

void StatusItem::show() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    qCWarning(statusItemLog, "No system tray is available on this desktop; Pellumar runs without its tray icon");
    return;
  }
  icon_.show();
  embedPolls_ = 0;
  embedPoll_.start();
}

void StatusItem::reportWhenEmbedded() {
  const QRect geometry = icon_.geometry();
  if (!geometry.isEmpty()) {
    embedPoll_.stop();
    qCInfo(statusItemLog, "Tray icon shown (%dx%d)", geometry.width(), geometry.height());
    return;
  }
  if (++embedPolls_ >= embedPollLimit) {
    embedPoll_.stop();
    qCWarning(statusItemLog, "The system tray did not place the tray icon");
  }
}

}  // namespace pellumar::app
