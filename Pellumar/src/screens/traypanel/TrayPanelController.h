#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "screens/overlay/panel/OverlayWindowShape.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"
#include "screens/traypanel/TrayPanelNowTab.h"
#include "screens/traypanel/TrayPanelModel.h"

class QQuickView;

namespace pellumar::app {

// The small frameless panel that a left click on the tray icon opens: it floats above other
// windows, closes on Escape, on a click outside it or when it loses activation, and on a second
// click on the icon. Its content is built anew on every show and dropped on close; the model
// lives on. Dropped recordings on the open panel go to file transcription. Main thread only.
class TrayPanelController final : public QObject {
  Q_OBJECT
  Q_PROPERTY(double cornerRadius READ cornerRadius CONSTANT)

 public:
  static inline const QString viewSource = QStringLiteral("qrc:/qt/qml/Pellumar/TrayPanel/TrayPanelView.qml");

  // What the panel's buttons ask of the application; each closes the panel first.
  struct Actions {
    RequiredHook<void()> toggleRecording{"TrayPanelController::Actions.toggleRecording"};
    RequiredHook<void()> pasteLast{"TrayPanelController::Actions.pasteLast"};
    RequiredHook<void()> openSettings{"TrayPanelController::Actions.openSettings"};
    // Shows the settings window on the named section ("Models").
    RequiredHook<void(const QString& section)> openSettingsSection{"TrayPanelController::Actions.openSettingsSection"};
    // Leaves the panel open.
    RequiredHook<void(bool on)> setShowsAtAllTimes{"TrayPanelController::Actions.setShowsAtAllTimes"};
    RequiredHook<void(const QList<QUrl>&)> transcribeRecordings{"TrayPanelController::Actions.transcribeRecordings"};
  };

  // What the two tabs read and write besides the panel's model and the state; an absent model,
  // store or desktop leaves its control with what needs none (no menus of microphones or engines,
  // no copy).
  struct TabServices {
    ModelManagerViewModel* models = nullptr;
    // The first run, while it decides where a missing speech model is got.
    const OnboardingViewModel* onboarding = nullptr;
    SettingsViewModel* settings = nullptr;
    std::shared_ptr<const SettingsStore> standardStore;
    // Absent: the application's clipboard.
    std::shared_ptr<platform::Pasteboard> pasteboard;
    std::shared_ptr<const platform::DesktopApplications> applications;
    // The tabs' timers (the main loop's, in the running application).
    RequiredHook<std::unique_ptr<OneShotTimer>()> makeTimer{"TrayPanelController::TabServices.makeTimer"};
    RequiredHook<QDateTime()> now{"TrayPanelController::TabServices.now"};
    // The desktop's presses in other windows, which close the panel; absent: only the ones that
    // move the keyboard focus do.
    std::shared_ptr<platform::EventMonitors> monitors;
  };

  TrayPanelController(TrayPanelModel& model, const AppState& state, Actions actions, TabServices tabs,
                         QObject* parent = nullptr);
  ~TrayPanelController() override;

  // The presses that close an open panel: left and right mouse downs.
  static constexpr quint64 outsideClickMask = platform::eventMaskBit(platform::TappedEventType::leftMouseDown) |
                                              platform::eventMaskBit(platform::TappedEventType::rightMouseDown);

  // Opens the panel when it is closed and closes it when it is open.
  void toggle(const QRect& trayIcon, const QPoint& pointer);
  void show(const QRect& trayIcon, const QPoint& pointer);
  Q_INVOKABLE void close();
  bool isVisible() const;
  QQuickView* window() const { return view_.get(); }
  double cornerRadius() const;

  TrayPanelNowTab& nowTab() { return *nowTab_; }
  TrayPanelHistoryTab& historyTab() { return *historyTab_; }

  // For the panel's view.
  Q_INVOKABLE bool acceptsRecordings(const QList<QUrl>& urls) const;
  Q_INVOKABLE bool dropRecordings(const QList<QUrl>& urls);
  Q_INVOKABLE void toggleRecording();
  Q_INVOKABLE void pasteLast();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void openModels();
  Q_INVOKABLE void setShowsAtAllTimes(bool on);

 private:
  void buildView();
  void watchOutside();
  void stopWatchingOutside();
  void outsidePress(const platform::TappedEvent& event);
  void activationChanged();
  void runClosed(const std::function<void()>& action);

  TrayPanelModel& model_;
  const AppState& state_;
  Actions actions_;
  std::shared_ptr<platform::Pasteboard> pasteboard_;
  std::unique_ptr<TrayPanelNowTab> nowTab_;
  std::unique_ptr<TrayPanelHistoryTab> historyTab_;
  // Whether the desktop composites, for the window's cut where it does not.
  std::unique_ptr<platform::OverlayDesktop> desktop_;
  std::unique_ptr<QQuickView> view_;
  // The view's window cut to its card; made and dropped with the view.
  std::unique_ptr<OverlayWindowShape> shape_;
  std::shared_ptr<platform::EventMonitors> monitors_;
  std::optional<platform::EventMonitors::Token> outsideClickMonitor_;
  QMetaObject::Connection activationWatch_;
  // Presses here are the tray icon's own click, which toggles the panel.
  QRect trayArea_;
};

}  // namespace pellumar::app
