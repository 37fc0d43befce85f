#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "flow/state/AppState.h"
#include "pellumar/core/concurrency/OneShotTimer.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "screens/traypanel/TrayPanelModel.h"

namespace pellumar::app {

class ModelManagerViewModel;
class OnboardingViewModel;
class SettingsViewModel;

// What the tray panel's Now tab shows and does: the state of dictation, the Record and copy
// buttons, and the microphone and speech-engine menus. The copy feedback is the tab's own view
// state; resetViewState() starts it afresh whenever the tab comes on screen. Main thread only.
class TrayPanelNowTab final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString phase READ phase NOTIFY dictationChanged)
  Q_PROPERTY(QString statusText READ statusText NOTIFY dictationChanged)
  Q_PROPERTY(bool listening READ listening NOTIFY dictationChanged)
  Q_PROPERTY(bool recordEnabled READ recordEnabled NOTIFY dictationChanged)
  Q_PROPERTY(bool showsAtAllTimes READ showsAtAllTimes NOTIFY dictationChanged)
  Q_PROPERTY(QStringList recentTranscripts READ recentTranscripts NOTIFY transcriptsChanged)
  Q_PROPERTY(int copiedIndex READ copiedIndex NOTIFY copiedIndexChanged)
  Q_PROPERTY(QVariantList microphoneOptions READ microphoneOptions NOTIFY microphonesChanged)
  Q_PROPERTY(QString microphoneName READ microphoneName NOTIFY microphonesChanged)
  Q_PROPERTY(bool microphoneMenuEnabled READ microphoneMenuEnabled NOTIFY microphonesChanged)
  Q_PROPERTY(QVariantList engineOptions READ engineOptions NOTIFY enginesChanged)
  Q_PROPERTY(QString engineName READ engineName NOTIFY enginesChanged)
  // The brand mark of the engine in use (ModelBrands::mark); empty without a brand.
  Q_PROPERTY(QVariantMap engineBrand READ engineBrand NOTIFY enginesChanged)
  Q_PROPERTY(bool engineMenuEnabled READ engineMenuEnabled NOTIFY dictationChanged)
  // While no speech model is on this computer: that, and where to get one; empty otherwise.
  Q_PROPERTY(QString modelNotice READ modelNotice NOTIFY enginesChanged)

 public:
  static constexpr int copyButtonCount = 3;
  static constexpr double copiedFeedbackSeconds = 1.4;

  struct Services {
    // Either may be absent (a run without the settings window's models): its menu then offers
    // only what needs no model.
    ModelManagerViewModel* models = nullptr;
    SettingsViewModel* settings = nullptr;
    platform::Pasteboard* pasteboard = nullptr;
    std::unique_ptr<OneShotTimer> copiedReset;
    // The first run, whose engine step is where a model is got while it is unfinished; absent: the
    // Models page is.
    const OnboardingViewModel* onboarding = nullptr;
  };

  TrayPanelNowTab(const TrayPanelModel& model, const AppState& state, Services services, QObject* parent = nullptr);

  QString phase() const;
  QString statusText() const;
  static QString statusText(const DictationPhase& phase, bool preparingSpeechEngine);
  bool listening() const;
  bool recordEnabled() const;
  bool showsAtAllTimes() const;
  // The newest three texts of the listed dictations, or the state's last transcript when the
  // history has none.
  QStringList recentTranscripts() const;
  int copiedIndex() const { return copiedIndex_; }
  Q_INVOKABLE static QString copyLabel(int index);
  // The face of copy button `index`: its place in the row of last transcripts, from 1.
  Q_INVOKABLE static QString copyButtonTitle(int index);

  // "System Default" (no uid) first, then every connected microphone; each {title, uid, checked}.
  QVariantList microphoneOptions() const;
  QString microphoneName() const;
  bool microphoneMenuEnabled() const;
  // Every engine available for the current profile; each {title, id, checked}.
  QVariantList engineOptions() const;
  QString engineName() const;
  QVariantMap engineBrand() const;
  bool engineMenuEnabled() const;
  QString modelNotice() const;

  // Copies transcript `index` and marks its button, once the clipboard holds the text.
  Q_INVOKABLE void copyTranscript(int index);
  // An empty uid is the system default.
  Q_INVOKABLE void chooseMicrophone(const QString& uid);
  Q_INVOKABLE void chooseEngine(const QString& id);
  // The tab came on screen: fresh copy feedback and a fresh microphone list.
  Q_INVOKABLE void resetViewState();

 signals:
  void dictationChanged();
  void transcriptsChanged();
  void copiedIndexChanged();
  void microphonesChanged();
  void enginesChanged();

 private:
  void setCopiedIndex(int index);

  const TrayPanelModel& model_;
  const AppState& state_;
  Services services_;
  int copiedIndex_ = -1;
  QUuid copyFeedbackID_ = QUuid::createUuid();
};

}  // namespace pellumar::app
