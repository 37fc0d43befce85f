#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

class HistoryViewModel;
class ModelManagerViewModel;
class UsageStatsRetention;
class VoiceProfileViewModel;

// The privacy page inside the "Settings" section: what Pellumar keeps after a dictation, what it
// keeps right now and the buttons that delete it, up to the full reset. The values are the models'
// (history, voice profile, model manager, usage figures); the page holds only the usage-statistics
// choice waiting for its confirmation and the erase's own message. Main thread.
class PrivacyScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool historyEnabled READ historyEnabled NOTIFY changed)
  Q_PROPERTY(bool retainsFailedAudio READ retainsFailedAudio NOTIFY changed)
  Q_PROPERTY(bool usageStatsEnabled READ usageStatsEnabled NOTIFY changed)
  Q_PROPERTY(bool usageStatsSwitchEnabled READ usageStatsSwitchEnabled NOTIFY changed)
  // The messages of the models and of the erase, each shown in a banner of its own.
  Q_PROPERTY(QStringList banners READ banners NOTIFY changed)
  Q_PROPERTY(QString dictationsSubtitle READ dictationsSubtitle NOTIFY changed)
  Q_PROPERTY(QString recoverySubtitle READ recoverySubtitle NOTIFY changed)
  Q_PROPERTY(QString replacementsSubtitle READ replacementsSubtitle NOTIFY changed)
  Q_PROPERTY(QString modelsSubtitle READ modelsSubtitle NOTIFY changed)
  Q_PROPERTY(bool canDeleteDictations READ canDeleteDictations NOTIFY changed)
  Q_PROPERTY(bool canDeleteRecovery READ canDeleteRecovery NOTIFY changed)
  Q_PROPERTY(bool canDeleteReplacements READ canDeleteReplacements NOTIFY changed)
  Q_PROPERTY(bool canErase READ canErase NOTIFY changed)
  // The usage-statistics confirmation: open while a choice waits.
  Q_PROPERTY(bool usageStatsAlertOpen READ usageStatsAlertOpen NOTIFY pendingChanged)
  Q_PROPERTY(QString usageStatsAlertTitle READ usageStatsAlertTitle NOTIFY pendingChanged)
  Q_PROPERTY(QString usageStatsAlertMessage READ usageStatsAlertMessage NOTIFY pendingChanged)
  Q_PROPERTY(QString usageStatsAlertConfirm READ usageStatsAlertConfirm NOTIFY pendingChanged)
  Q_PROPERTY(bool usageStatsAlertIsDestructive READ usageStatsAlertIsDestructive NOTIFY pendingChanged)

 public:
  using Finish = std::function<void(bool)>;
  // A part of the full reset beyond the store's own (the Transcribe list): its name as the user
  // knows it, and the erase, which answers nothing when done, else why not.
  struct ErasePart {
    QString name;
    std::function<void(std::function<void(std::optional<QString>)>)> erase;
  };
  struct Services {
    VoiceProfileViewModel* voiceProfile = nullptr;
    ModelManagerViewModel* models = nullptr;
    UsageStatsRetention* usageStats = nullptr;
    // Opens the Models section.
    RequiredHook<void()> openModels{"PrivacyScreen.Services.openModels"};
    // Whether no dictation is under way in any phase; the full reset waits for that.
    RequiredHook<bool()> dictationIsIdle{"PrivacyScreen.Services.dictationIsIdle"};
    std::vector<ErasePart> moreToErase;
    // Tells the application that everything was erased ("PellumarDidEraseEverything").
    RequiredHook<void()> didEraseEverything{"PrivacyScreen.Services.didEraseEverything"};
  };

  static inline const QString eraseRefusedMessage =
      QStringLiteral("Finish or cancel any dictation before resetting your data.");

  PrivacyScreen(HistoryViewModel& history, Services services, QObject* parent = nullptr);

  bool historyEnabled() const;
  bool retainsFailedAudio() const;
  bool usageStatsEnabled() const;
  bool usageStatsSwitchEnabled() const;
  QStringList banners() const;
  QString dictationsSubtitle() const;
  QString recoverySubtitle() const;
  QString replacementsSubtitle() const;
  QString modelsSubtitle() const;
  bool canDeleteDictations() const;
  bool canDeleteRecovery() const;
  bool canDeleteReplacements() const;
  bool canErase() const;
  const std::optional<bool>& pendingUsageStats() const { return pendingUsageStats_; }
  bool usageStatsAlertOpen() const { return pendingUsageStats_.has_value(); }
  QString usageStatsAlertTitle() const;
  QString usageStatsAlertMessage() const;
  QString usageStatsAlertConfirm() const;
  bool usageStatsAlertIsDestructive() const { return pendingUsageStats_ == false; }

  // The page came on screen: usage figures, models, history and voice profile reload, in order.
  Q_INVOKABLE void appeared();
  Q_INVOKABLE void setHistoryEnabled(bool enabled);
  Q_INVOKABLE void setRetainsFailedAudio(bool retains);
  Q_INVOKABLE void openModels();
  // The usage-statistics switch asks first; the choice is applied only when confirmed.
  Q_INVOKABLE void requestUsageStats(bool enabled);
  Q_INVOKABLE void confirmUsageStats();
  Q_INVOKABLE void cancelUsageStats();
  // The actions of the four hold-to-delete buttons: `finish` gets whether it was deleted.
  Q_INVOKABLE void deleteDictations(const QJSValue& finish);
  Q_INVOKABLE void deleteRecoveryAudio(const QJSValue& finish);
  Q_INVOKABLE void deleteReplacements(const QJSValue& finish);
  Q_INVOKABLE void eraseEverything(const QJSValue& finish);
  void deleteDictations(Finish finish);
  void deleteRecoveryAudio(Finish finish);
  void deleteReplacements(Finish finish);
  // Refused in every phase of a dictation but idle. Otherwise the store is reset (dictations,
  // recordings, corrections, the key), then every further part is erased; only when all are done
  // is "PellumarDidEraseEverything" posted and `finish` told true. A part that fails is named.
  void eraseEverything(Finish finish);

  // The dictation's phase may have changed.
  void dictationActivityChanged() { emit changed(); }

 signals:
  void changed();
  void pendingChanged();

 private:
  void eraseFrom(std::size_t next, QStringList failures, Finish finish);
  void setEraseMessage(std::optional<QString> message);
  static Finish finisher(const QJSValue& finish);

  HistoryViewModel& history_;
  Services services_;
  std::optional<bool> pendingUsageStats_;
  std::optional<QString> eraseMessage_;
  bool erasing_ = false;
  // After an erase, until the voice profile and the usage figures have read the fresh store: their
  // errors until then were about the store that was replaced.
  bool profileReadsAfresh_ = false;
  bool usageReadsAfresh_ = false;
};

}  // namespace pellumar::app
