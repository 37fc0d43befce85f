#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

#include "pellumar/core/base/RequiredHook.h"
#include "screens/models/ModelsPageContent.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

class ModelManagerViewModel;
class SettingsViewModel;

// The Models page's state for its QML: the active engine, the voice and formatting sections with
// their groups and rows, the error, and the memory mode; worked out afresh from the model
// manager whenever it publishes a change. Rows hand their presses back through `Actions`. Main
// thread only.
class ModelsPageModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariant activeRow READ activeRow NOTIFY contentChanged)
  Q_PROPERTY(QString activeWithoutCard READ activeWithoutCard NOTIFY contentChanged)
  Q_PROPERTY(double activeAccuracyFill READ activeAccuracyFill NOTIFY contentChanged)
  Q_PROPERTY(double activeSpeedFill READ activeSpeedFill NOTIFY contentChanged)
  Q_PROPERTY(int voiceInstalledCount READ voiceInstalledCount NOTIFY contentChanged)
  Q_PROPERTY(QVariantList voiceGroups READ voiceGroups NOTIFY contentChanged)
  Q_PROPERTY(int formattingInstalledCount READ formattingInstalledCount NOTIFY contentChanged)
  Q_PROPERTY(QVariantList formattingGroups READ formattingGroups NOTIFY contentChanged)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY contentChanged)
  // The recommended model as {glyph, iconSource, hue, title, message}; undefined when none applies.
  Q_PROPERTY(QVariant recommendation READ recommendation NOTIFY contentChanged)
  Q_PROPERTY(QVariantList spokenLanguageOptions READ spokenLanguageOptions CONSTANT)
  Q_PROPERTY(QString spokenLanguage READ spokenLanguage NOTIFY contentChanged)
  Q_PROPERTY(bool translatesToEnglish READ translatesToEnglish NOTIFY contentChanged)
  Q_PROPERTY(QString translationNote READ translationNote NOTIFY contentChanged)
  Q_PROPERTY(QString expandedID READ expandedID NOTIFY expandedIDChanged)
  Q_PROPERTY(QString memoryMode READ memoryMode NOTIFY memoryModeChanged)
  Q_PROPERTY(QString memoryDetail READ memoryDetail NOTIFY memoryModeChanged)
  Q_PROPERTY(QVariantList memoryOptions READ memoryOptions CONSTANT)

 public:
  struct Actions {
    // Selects the engine, downloading it first when it is missing.
    RequiredHook<void(const QString& id)> selectEngine{"ModelsPageModel.Actions.selectEngine"};
    RequiredHook<void(const QString& id)> cancelDownload{"ModelsPageModel.Actions.cancelDownload"};
    // The page came on screen: the manager looks at the disk and the registry again.
    RequiredHook<void()> refresh{"ModelsPageModel.Actions.refresh"};
    // Asks the settings for another dictation language; they publish what was kept.
    RequiredHook<void(const LanguageProfile&)> setLanguageProfile{"ModelsPageModel.Actions.setLanguageProfile"};
  };

  ModelsPageModel(SettingsStore& defaults, Actions actions, QObject* parent = nullptr);

  // The page over the model manager and the settings' language, following every change they
  // publish. Without settings the language is the stored one and cannot be changed here.
  static std::unique_ptr<ModelsPageModel> forModelManager(ModelManagerViewModel& manager, SettingsStore& defaults,
                                                          SettingsViewModel* settings = nullptr,
                                                          QObject* parent = nullptr);
  // What the model manager shows now.
  static ModelsPageInputs inputsOf(const ModelManagerViewModel& manager);

  void setInputs(ModelsPageInputs inputs);
  const ModelsPageContent& content() const { return content_; }

  // "Use" or "Download" of a row.
  Q_INVOKABLE void choose(const QString& id);
  // "Cancel": every download ends, not only the row's.
  Q_INVOKABLE void cancelDownload(const QString& id);
  // Opens the row, closing any other, or closes it when it is the open one.
  Q_INVOKABLE void toggle(const QString& id);
  Q_INVOKABLE void setMemoryMode(const QString& rawValue);
  // A choice of the spoken-language picker; always in the spoken language.
  Q_INVOKABLE void setSpokenLanguage(const QString& option);
  Q_INVOKABLE void setTranslatesToEnglish(bool translates);
  Q_INVOKABLE void pageShown();

  QVariant activeRow() const;
  QString activeWithoutCard() const { return content_.activeWithoutCard.value_or(QString()); }
  // A fill of 0.08...1, or -1 when not measured.
  double activeAccuracyFill() const { return content_.activeAccuracyFill.value_or(-1); }
  double activeSpeedFill() const { return content_.activeSpeedFill.value_or(-1); }
  int voiceInstalledCount() const { return content_.voice.installedCount; }
  QVariantList voiceGroups() const { return voiceGroups_; }
  int formattingInstalledCount() const { return content_.formatting.installedCount; }
  QVariantList formattingGroups() const { return formattingGroups_; }
  QString errorMessage() const { return content_.errorMessage.value_or(QString()); }
  QVariant recommendation() const;
  QVariantList spokenLanguageOptions() const;
  QString spokenLanguage() const { return content_.language.spokenLanguage; }
  bool translatesToEnglish() const { return content_.language.translatesToEnglish; }
  QString translationNote() const { return content_.language.translationNote; }
  QString expandedID() const { return expandedID_; }
  QString memoryMode() const { return MemoryModes::toString(memoryMode_); }
  QString memoryDetail() const { return MemoryModes::detail(memoryMode_); }
  QVariantList memoryOptions() const;

  // A row as the QML reads it.
  static QVariantMap rowMap(const ModelRowContent& row);

 signals:
  void contentChanged();
  void expandedIDChanged();
  void memoryModeChanged();

 private:
  // Everything the page reads that changes with the inputs, to tell whether a change shows.
  QVariantList shownContent() const;

  SettingsStore& defaults_;
  Actions actions_;
  ModelsPageInputs inputs_;
  ModelsPageContent content_;
  QVariantList voiceGroups_;
  QVariantList formattingGroups_;
  QString expandedID_;
  MemoryMode memoryMode_;
  mutable QVariantList spokenLanguageOptions_;
};

}  // namespace pellumar::app
