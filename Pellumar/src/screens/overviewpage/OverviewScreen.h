#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <utility>

#include "screens/settings/PillSizeSection.h"
#include "screens/overviewpage/OverviewDestination.h"

namespace pellumar::app {

class InsightsViewModel;
class ModelManagerViewModel;
class SettingsViewModel;

// The General page, the settings window's home: today's usage in three cards and the speech
// model in a fourth, then starting at login and the recording overlay (its style, the live
// transcript, the peek under the notch and, for the floating panel, its place and the pill's
// size). It keeps no setting of its own: every change goes through the settings model, and the
// figures and the model's name are re-read whenever their models republish. Main thread.
class OverviewScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
  Q_PROPERTY(QObject* pillSize READ pillSizeObject CONSTANT)
  // The usage cards in order: maps of name, title, systemImage, hue, figure, unit, spokenValue,
  // caption and series (one number per day, undefined before the calendar begins).
  Q_PROPERTY(QVariantList cards READ cardRows NOTIFY cardsChanged)
  Q_PROPERTY(QString modelName READ modelName NOTIFY modelNameChanged)
  Q_PROPERTY(QString activityTooltip READ activityTooltip CONSTANT)
  Q_PROPERTY(bool liveTranscriptSwitchEnabled READ liveTranscriptSwitchEnabled NOTIFY dictationActiveChanged)
  Q_PROPERTY(QString liveTranscriptTooltip READ liveTranscriptTooltip NOTIFY dictationActiveChanged)
  // Whether the Nemotron engine can stream the live transcript here (its file installed and one
  // this computer runs), and the line under its switch: what it does, or why it cannot.
  Q_PROPERTY(bool nemotronStreamingAvailable READ nemotronStreamingAvailable NOTIFY nemotronStreamingChanged)
  Q_PROPERTY(QString nemotronStreamingDetail READ nemotronStreamingDetail NOTIFY nemotronStreamingChanged)
  // The overlay's places in menu order: maps of name (raw value) and displayName.
  Q_PROPERTY(QVariantList positions READ positions CONSTANT)

 public:
  // How many days each card's bars cover.
  static constexpr int journalDayCount = 30;

  struct Services {
    SettingsViewModel& settings;
    // Either may be absent: the cards then show no usage, the model card "Not installed".
    InsightsViewModel* insights = nullptr;
    ModelManagerViewModel* models = nullptr;
    QLocale locale = QLocale();
  };

  explicit OverviewScreen(Services services, QObject* parent = nullptr);

  // Where the cards and the model card lead; the window installs it.
  void setNavigate(std::function<void(OverviewDestination)> navigate) { navigate_ = std::move(navigate); }

  QVariantList cardRows() const { return cards_; }
  QString modelName() const { return modelName_; }
  QString activityTooltip() const;
  bool liveTranscriptSwitchEnabled() const { return !dictationActive_; }
  QString liveTranscriptTooltip() const;
  bool nemotronStreamingAvailable() const { return nemotronStreamingDetail_.second; }
  QString nemotronStreamingDetail() const { return nemotronStreamingDetail_.first; }
  static QVariantList positions();
  PillSizeSection& pillSize() { return pillSize_; }

  // One row of four cards from 720 points of width, else two rows of two.
  Q_INVOKABLE static bool usesTwoRows(double contentWidth);

  // The page was put on screen: the microphones are read again and the figures refreshed.
  Q_INVOKABLE void appeared();
  Q_INVOKABLE void setLiveTranscript(bool enabled);
  // Stored only while the engine can stream here; otherwise the switch shows the stored value again.
  Q_INVOKABLE void setNemotronStreaming(bool enabled);
  // By raw value; a text that names no place does nothing.
  Q_INVOKABLE void choosePosition(const QString& position);
  Q_INVOKABLE void openInsights();
  Q_INVOKABLE void openModels();

  // A dictation began or ended: the live-transcript switch follows.
  void refreshDictationActive();
  // The engine that transcribes next may have changed.
  void refreshModelName();
  // The usage snapshot was republished.
  void refreshCards();
  // The installed engines or what runs here may have changed.
  void refreshNemotronStreaming();

 signals:
  void cardsChanged();
  void modelNameChanged();
  void dictationActiveChanged();
  void nemotronStreamingChanged();

 private:
  QObject* settingsObject() const;
  QObject* pillSizeObject() { return &pillSize_; }
  void go(OverviewDestination destination);

  Services services_;
  PillSizeSection pillSize_;
  std::function<void(OverviewDestination)> navigate_;
  QVariantList cards_;
  QString modelName_;
  bool dictationActive_ = false;
  std::pair<QString, bool> nemotronStreamingDetail_;
};

}  // namespace pellumar::app
