#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/AppState.h"
#include "traypanel/MenuBarPanelModel.h"

class QQuickView;

namespace pellumar::app {

// The small frameless panel that a left click on the tray icon opens: it floats above other
// windows, closes on Escape, on a click outside it or when it loses activation, and on a second
// click on the icon. Its content is built anew on every show and dropped on close; the model
// lives on. Dropped recordings on the open panel go to file transcription. Main thread only.
class MenuBarPanelController final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString phase READ phase NOTIFY dictationStateChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY dictationStateChanged)
  Q_PROPERTY(QString lastTranscript READ lastTranscript NOTIFY dictationStateChanged)
  Q_PROPERTY(bool showsAtAllTimes READ showsAtAllTimes NOTIFY dictationStateChanged)

 public:
  static inline const QString viewSource = QStringLiteral("qrc:/qt/qml/Pellumar/TrayPanel/MenuBarPanelView.qml");

  // What the panel's buttons ask of the application; each closes the panel first.
  struct Actions {
    std::function<void()> toggleRecording;
    std::function<void()> pasteLast;
    std::function<void()> openSettings;
    // Shows the settings window on the named section ("Models").
    std::function<void(const QString& section)> openSettingsSection;
    // Leaves the panel open.
    std::function<void(bool on)> setShowsAtAllTimes;
    std::function<void(const QList<QUrl>&)> transcribeRecordings;
  };

  MenuBarPanelController(MenuBarPanelModel& model, const AppState& state, Actions actions, QObject* parent = nullptr);
  ~MenuBarPanelController() override;

  // Opens the panel when it is closed and closes it when it is open. A press on the tray icon
  // takes the activation from an open panel before the click arrives; a click that comes just
  // after such a close is the one that closed it and does not open it again.
  static constexpr qint64 clickAfterDeactivationMs = 300;
  void toggle(const QRect& trayIcon, const QPoint& pointer);
  void show(const QRect& trayIcon, const QPoint& pointer);
  Q_INVOKABLE void close();
  bool isVisible() const;
  QQuickView* window() const { return view_.get(); }

  // The phase's name ("listening") and the one-line status under the microphone (empty at idle).
  QString phase() const;
  QString statusText() const;
  static QString statusText(const DictationPhase& phase, bool preparingSpeechEngine);
  QString lastTranscript() const;
  bool showsAtAllTimes() const;

  // For the panel's view.
  Q_INVOKABLE bool acceptsRecordings(const QList<QUrl>& urls) const;
  Q_INVOKABLE bool dropRecordings(const QList<QUrl>& urls);
  Q_INVOKABLE void toggleRecording();
  Q_INVOKABLE void pasteLast();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void openModels();
  Q_INVOKABLE void setShowsAtAllTimes(bool on);
  Q_INVOKABLE void copyText(const QString& text);

 signals:
  void dictationStateChanged();

 private:
  void buildView();
  void watchOutside();
  void stopWatchingOutside();
  void runClosed(const std::function<void()>& action);

  MenuBarPanelModel& model_;
  const AppState& state_;
  Actions actions_;
  std::unique_ptr<QQuickView> view_;
  QMetaObject::Connection outsideWatch_;
  // When the panel last closed because it lost activation.
  QElapsedTimer closedByDeactivation_;
};

}  // namespace pellumar::app
