/*
 * Builds the tray icon and its menu once and then keeps both in step with what the application
 * reports. Menu choices and clicks leave through the actions, while the setters bring state back
 * in. File jobs and dictation are only stored and scheduled; the icon renderer reads them through
 * its state callback and answers through showRing, which redraws the icon and refreshes the tool
 * tip. After show, a timer polls until the tray has given the icon a place or the limit is
 * reached.
 */
#include "shell/StatusItem.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "pellumar/core/base/Log.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/platform/files/ResourceLocations.h"

PELLUMAR_LOG_CATEGORY(statusItemLog, "StatusItem")

namespace pellumar::app {

namespace {

// The mark drawn when the installed icon can't be found, so the tray never shows an empty square.
QIcon drawnIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2f, 0x6f, 0xeb));
  painter.drawRoundedRect(QRectF(22, 6, 20, 34), 10, 10);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0x2f, 0x6f, 0xeb), 5, Qt::SolidLine, Qt::RoundCap));
  // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
  // from 200 to 340 degrees, so it is open at the top, and its lowest point is at y = 14 + 36 =
  // 50, where the line below starts.
  painter.drawArc(QRectF(14, 14, 36, 36), 200 * 16, 140 * 16);
  painter.drawLine(QPointF(32, 50), QPointF(32, 58));
  return QIcon(pixmap);
}

QIcon statusIcon() {
  const QIcon themed = QIcon::fromTheme(QStringLiteral("pellumar"));
  return themed.isNull() ? drawnIcon() : themed;
}

// Fifty polls of 100 ms give the tray about five seconds to place the icon.
constexpr int embedPollIntervalMs = 100;
constexpr int embedPollLimit = 50;

}  // namespace

StatusItem::StatusItem(Actions actions, QObject* parent) : QObject(parent), actions_(std::move(actions)) {
  // The connection keeps a reference to the hook, not a copy, so only members of actions_ may be
  // passed here; a temporary would dangle by the time the item is chosen.
  const auto add = [this](const QString& title, const RequiredHook<void()>& action) {
    QAction* item = menu_.addAction(title);
    connect(item, &QAction::triggered, this, [&action] { action(); });
    return item;
  };
  // Hidden until today's usage has been read: an unread day is not a day without dictations.
  todayUsage_ = menu_.addAction(QString());
  todayUsage_->setEnabled(false);
  todayUsage_->setVisible(false);
  menu_.addSeparator();
  add(tr("Open Pellumar\u2026"), actions_.openSettings)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  menu_.addSeparator();
  startStop_ = add(startStopTitle(false, QString()), actions_.toggleRecording);
  add(tr("Copy Last Transcript"), actions_.copyLastTranscript);
  add(tr("Paste Last Dictation"), actions_.pasteLastTranscript);
  add(tr("Edit Selection by Voice"), actions_.toggleEditSelection);
  add(tr("Transcribe File\u2026"), actions_.chooseRecordingsToTranscribe);
  menu_.addSeparator();
  showsAtAllTimes_ = add(tr("Show Pellumar at all times"), actions_.toggleShowsAtAllTimes);
  showsAtAllTimes_->setCheckable(true);
  statusMessage_ = add(tr("Show Status Message"), actions_.toggleStatusMessage);
  statusMessage_->setCheckable(true);
  languageMenu_.setTitle(tr("Dictation Language"));
  language_ = menu_.addMenu(&languageMenu_);
  // No action is connected: the item is disabled and checkable only so that it can show a tick.
  autoPaste_ = menu_.addAction(tr("Auto-Paste Enabled"));
  autoPaste_->setEnabled(false);
  autoPaste_->setCheckable(true);
  // Menus hide the tool tips of their items by default, and the reason why auto-paste is
  // unavailable is shown only there.
  menu_.setToolTipsVisible(true);
  menu_.addSeparator();
  add(tr("Quit Pellumar"), actions_.quit)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(&menu_, &QMenu::aboutToShow, this, [this] { actions_.menuWillOpen(); });

  plainIcon_ = statusIcon();
  icon_.setIcon(plainIcon_);
  StatusItemIconRender::Services render;
  // The clock starts at the first call, which therefore returns 0, and it is shared so that copies
  // of this function read the same time.
  render.nowSeconds = [clock = std::make_shared<QElapsedTimer>()] {
    if (!clock->isValid()) clock->start();
    return clock->elapsed() / 1000.0;
  };
  render.state = [this] {
    StatusItemIconRender::State state;
    state.working = fileJobs_ && fileJobs_->queuedOrRunning > 0;
    if (fileJobs_) state.activeProgress = fileJobs_->activeProgress, state.totalKnown = fileJobs_->totalKnown;
    state.dictating = dictating_;
    return state;
  };
  render.show = [this](const std::optional<StatusItemProgressIcon::Ring>& ring) { showRing(ring); };
  iconRender_ = std::make_unique<StatusItemIconRender>(std::move(render), std::make_unique<MainLoopOneShotTimer>(),
                                                       std::make_unique<MainLoopOneShotTimer>());
  icon_.setContextMenu(&menu_);
  // A left click toggles the panel; a Control-click, like the context click, opens the menu.
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // The tray opens the context menu itself, so this click only announces it; the Control-click
    // further down has to announce the menu and open it.
    if (reason == QSystemTrayIcon::Context) actions_.menuWillShow();
    // Two clicks in quick succession arrive as a click and a double click: both toggle.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
    // The click lands on the tray and not in a window of this application, so the keys are queried
    // from the window system instead of taken from the last event received.
    const bool control = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (!control) {
      actions_.togglePanel(icon_.geometry(), QCursor::pos());
      return;
    }
    actions_.menuWillShow();
    menu_.popup(QCursor::pos());
  });
  embedPoll_.setInterval(embedPollIntervalMs);
  connect(&embedPoll_, &QTimer::timeout, this, &StatusItem::reportWhenEmbedded);
  updateToolTip();
}

QString StatusItem::startStopTitle(bool recording, const QString& shortcutDisplayName) {
  const QString title = recording ? tr("Stop and Insert") : tr("Start Dictation");
  return shortcutDisplayName.isEmpty() ? title : title + QStringLiteral("  ") + shortcutDisplayName;
}

std::optional<QString> StatusItem::toolTip(const std::optional<QString>& usageSummary, const std::optional<FileJobs>& jobs) {
  QStringList lines;
  if (usageSummary) lines << tr("Pellumar \u2014 %1").arg(*usageSummary);
  if (jobs && jobs->queuedOrRunning > 0) {
    // The count includes the running job. With three jobs and a progress of 0.456 the line reads
    // "Transcribing a recording: 46% (2 more queued)".
    const QString suffix =
        jobs->queuedOrRunning >= 2 ? tr(" (%1 more queued)").arg(jobs->queuedOrRunning - 1) : QString();
    if (!jobs->activeProgress) {
      lines << tr("Recording queued for transcription") + suffix;
    } else {
      const int percent = static_cast<int>(std::lround(*jobs->activeProgress * 100));
      lines << tr("Transcribing a recording: %1%").arg(percent) + suffix;
    }
  }
  if (lines.isEmpty()) return std::nullopt;
  // The usage line already names the application; a job line standing alone gets the name on a
  // line above it.
  if (lines.size() == 1 && !usageSummary) lines.first().prepend(QStringLiteral("Pellumar\n"));
  return lines.join(QLatin1Char('\n'));
}

void StatusItem::setStartStopTitle(const QString& title) { startStop_->setText(title); }

void StatusItem::setTodayUsage(const std::optional<QString>& summary) {
  todayUsage_->setText(summary.value_or(QString()));
  todayUsage_->setVisible(summary.has_value());
  usageSummary_ = summary;
  updateToolTip();
}

void StatusItem::setFileJobs(std::optional<FileJobs> jobs) {
  // The tool tip is not refreshed here but in showRing, once the renderer calls back.
  fileJobs_ = jobs;
  iconRender_->schedule();
}

void StatusItem::setDictating(bool dictating) {
  if (dictating == dictating_) return;
  dictating_ = dictating;
  iconRender_->schedule();
}

void StatusItem::showRing(const std::optional<StatusItemProgressIcon::Ring>& ring) {
  if (!ring) {
    icon_.setIcon(plainIcon_);
  } else {
    // The ring follows the desktop's text colour, as the panel's and menu's text does.
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    QIcon ringed;
    // One image for each pixel density, from a base of up to 13 and 26 pixels a side. Both start
    // from plainIcon_, so a new ring is never drawn over an earlier one.
    for (const qreal ratio : {1.0, 2.0}) {
      const QImage base = plainIcon_.pixmap(QSize(13, 13), ratio).toImage();
      ringed.addPixmap(QPixmap::fromImage(StatusItemProgressIcon::image(base, *ring, ink, ratio)));
    }
    icon_.setIcon(ringed);
  }
  updateToolTip();
}

// setChecked does not emit triggered, so showing the state here does not run the toggle action
// again.
void StatusItem::setShowsAtAllTimes(bool on) { showsAtAllTimes_->setChecked(on); }

void StatusItem::setShowsStatusMessage(bool on) { statusMessage_->setChecked(on); }

void StatusItem::setLanguages(const QString& title, const QStringList& names, int checkedIndex) {
  language_->setText(title);
  // Clearing deletes the earlier items and their connections, so an index captured below refers to
  // the list shown now. A checkedIndex outside the list, such as -1, leaves every language
  // unchecked.
  languageMenu_.clear();
  for (int index = 0; index < names.size(); ++index) {
    QAction* item = languageMenu_.addAction(names[index]);
    item->setCheckable(true);
    item->setChecked(index == checkedIndex);
    connect(item, &QAction::triggered, this, [this, index] { actions_.selectQuickLanguage(index); });
  }
}

StatusItem::AutoPasteItem StatusItem::autoPasteItem(const std::optional<QString>& unavailableReason) {
  if (unavailableReason) return {tr("Auto-Paste Unavailable"), false, *unavailableReason};
  return {tr("Auto-Paste Enabled"), true, QString()};
}

void StatusItem::setAutoPasteUnavailableReason(const std::optional<QString>& reason) {
  const AutoPasteItem item = autoPasteItem(reason);
  autoPaste_->setText(item.title);
  autoPaste_->setChecked(item.checked);
  autoPaste_->setToolTip(item.toolTip);
  autoPaste_->setEnabled(false);
}

void StatusItem::updateToolTip() {
  const auto text = toolTip(usageSummary_, fileJobs_);
  icon_.setToolTip(text.value_or(QString()));
  // The line break is replaced in a copy, which keeps the log entry on one line and the tool tip
  // as it is.
  if (text) qCInfo(statusItemLog, "Tool tip: %s", qUtf8Printable(QString(*text).replace(QLatin1Char('\n'), QStringLiteral(" | "))));
}

void StatusItem::show() {
  // Without a tray the poll is not started either, so this warning is the only one logged.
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
  // An empty rectangle means that the tray has not placed the icon yet, or does not tell where it
  // is.
  if (!geometry.isEmpty()) {
    embedPoll_.stop();
    qCInfo(statusItemLog, "Tray icon shown (%dx%d)", geometry.width(), geometry.height());
    return;
  }
  // Giving up ends only the polling; the icon is not hidden, and another call to show starts the
  // count again.
  if (++embedPolls_ >= embedPollLimit) {
    embedPoll_.stop();
    qCWarning(statusItemLog, "The system tray did not place the tray icon");
  }
}

}  // namespace pellumar::app
