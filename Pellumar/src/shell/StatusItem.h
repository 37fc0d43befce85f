#pragma once

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "screens/traypanel/StatusItemIconRender.h"

namespace pellumar::app {

// The application's icon in the desktop's system tray, with its menu and tool tip.
class StatusItem final : public QObject {
  Q_OBJECT
 public:
  // What the menu's items and the icon's clicks do. The auto-paste item only shows what the text
  // inserter can do, so it does nothing when chosen.
  struct Actions {
    RequiredHook<void()> openSettings{"StatusItem::Actions.openSettings"};
    RequiredHook<void()> toggleRecording{"StatusItem::Actions.toggleRecording"};
    RequiredHook<void()> copyLastTranscript{"StatusItem::Actions.copyLastTranscript"};
    RequiredHook<void()> pasteLastTranscript{"StatusItem::Actions.pasteLastTranscript"};
    RequiredHook<void()> toggleEditSelection{"StatusItem::Actions.toggleEditSelection"};
    RequiredHook<void()> chooseRecordingsToTranscribe{"StatusItem::Actions.chooseRecordingsToTranscribe"};
    RequiredHook<void()> toggleShowsAtAllTimes{"StatusItem::Actions.toggleShowsAtAllTimes"};
    RequiredHook<void()> toggleStatusMessage{"StatusItem::Actions.toggleStatusMessage"};
    RequiredHook<void(int index)> selectQuickLanguage{"StatusItem::Actions.selectQuickLanguage"};
    RequiredHook<void()> quit{"StatusItem::Actions.quit"};
    // The menu is about to open: the usage line and the auto-paste item are refreshed.
    RequiredHook<void()> menuWillOpen{"StatusItem::Actions.menuWillOpen"};
    // A left click: opens or closes the panel under the icon, at the icon's place on the screen
    // (empty when the tray does not say) or else at the pointer. A Control-click opens the menu.
    RequiredHook<void(const QRect& trayIcon, const QPoint& pointer)> togglePanel{"StatusItem::Actions.togglePanel"};
    // The menu is about to be shown instead of the panel.
    RequiredHook<void()> menuWillShow{"StatusItem::Actions.menuWillShow"};
  };

  // The state of the file transcriptions, for the tool tip.
  struct FileJobs {
    int queuedOrRunning = 0;
    std::optional<double> activeProgress;  // 0…1 of the running job
    // Whether the running job knows its length; until it does its progress reads 0.
    bool totalKnown = false;
  };

  explicit StatusItem(Actions actions, QObject* parent = nullptr);

  // Shows the icon when the desktop has a tray; without one the application runs on, and says so.
  void show();

  static QString startStopTitle(bool recording, const QString& shortcutDisplayName);
  // What the auto-paste item shows for the inserter's answer (see setAutoPasteUnavailableReason).
  struct AutoPasteItem {
    QString title;
    bool checked = false;
    QString toolTip;
    friend bool operator==(const AutoPasteItem&, const AutoPasteItem&) = default;
  };
  static AutoPasteItem autoPasteItem(const std::optional<QString>& unavailableReason);
  // The tool tip's lines, or nothing when there is nothing to say.
  static std::optional<QString> toolTip(const std::optional<QString>& usageSummary, const std::optional<FileJobs>& jobs);

  void setStartStopTitle(const QString& title);
  // The usage line of the menu, which the tool tip repeats; nothing hides the line.
  void setTodayUsage(const std::optional<QString>& summary);
  // The jobs also draw the ring around the icon, except while a dictation is under way.
  void setFileJobs(std::optional<FileJobs> jobs);
  void setDictating(bool dictating);
  void setShowsAtAllTimes(bool on);
  void setShowsStatusMessage(bool on);
  // The language item's title, and the quick languages with the current one checked.
  void setLanguages(const QString& title, const QStringList& names, int checkedIndex);
  // The auto-paste item follows what the text inserter can do: enabled, or unavailable with the
  // reason (no X11 display, no XTest) in its tool tip. There is no permission to ask for here, so
  // it is never a button.
  void setAutoPasteUnavailableReason(const std::optional<QString>& reason);

  QMenu& menu() { return menu_; }
  const QSystemTrayIcon& icon() const { return icon_; }

 private:
  void reportWhenEmbedded();
  void showRing(const std::optional<StatusItemProgressIcon::Ring>& ring);
  void updateToolTip();

  Actions actions_;
  QMenu menu_;
  QMenu languageMenu_;
  QAction* todayUsage_ = nullptr;
  QAction* startStop_ = nullptr;
  QAction* showsAtAllTimes_ = nullptr;
  QAction* statusMessage_ = nullptr;
  QAction* language_ = nullptr;
  QAction* autoPaste_ = nullptr;
  QSystemTrayIcon icon_;
  std::optional<QString> usageSummary_;
  std::optional<FileJobs> fileJobs_;
  bool dictating_ = false;
  QIcon plainIcon_;
  std::unique_ptr<StatusItemIconRender> iconRender_;
  QTimer embedPoll_;
  int embedPolls_ = 0;
};

}  // namespace pellumar::app
