#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

#include "screens/audiohistory/AudioHistoryViewModel.h"
#include "screens/historypage/TargetApplications.h"
#include "screens/historypage/VornMenuContent.h"

namespace pellumar::app {

// What the audio history page shows and which operation each of its controls starts: the
// keeping switch, the usage line and bar, the size and age pickers with the custom size row, the
// rows of recordings with their menus, the action bar, the delete confirmation and the message
// line. It keeps the page's own state (the deletion waiting for confirmation, the custom-size
// field and whether the custom row is on); everything else is the audio history model's.
class AudioHistoryPageModel final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* audio READ audioObject CONSTANT)
  Q_PROPERTY(QString usageText READ usageText NOTIFY pageChanged)
  Q_PROPERTY(double usageFraction READ usageFraction NOTIFY pageChanged)
  Q_PROPERTY(QVariantList sizeOptions READ sizeOptions CONSTANT)
  Q_PROPERTY(double sizeSelection READ sizeSelection NOTIFY pageChanged)
  Q_PROPERTY(QString sizeTitle READ sizeTitle NOTIFY pageChanged)
  Q_PROPERTY(bool showsCustomRow READ showsCustomRow NOTIFY pageChanged)
  Q_PROPERTY(QString customSizeText READ customSizeText WRITE setCustomSizeText NOTIFY pageChanged)
  Q_PROPERTY(QVariantList ageOptions READ ageOptions CONSTANT)
  Q_PROPERTY(QString ageTitle READ ageTitle NOTIFY pageChanged)
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
  Q_PROPERTY(bool hasRecords READ hasRecords NOTIFY rowsChanged)
  Q_PROPERTY(bool canClear READ hasSelection NOTIFY rowsChanged)
  Q_PROPERTY(bool canDeleteSelected READ hasSelection NOTIFY rowsChanged)
  Q_PROPERTY(QString exportTitle READ exportTitle NOTIFY rowsChanged)
  Q_PROPERTY(bool showsAlert READ showsAlert NOTIFY alertChanged)
  Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
  Q_PROPERTY(QString alertMessage READ alertMessage NOTIFY alertChanged)
  Q_PROPERTY(QString message READ message NOTIFY pageChanged)
  Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY pageChanged)

 public:
  // The deletion waiting for confirmation.
  struct DeleteRequest {
    enum class Kind { recording, selected, all };
    Kind kind = Kind::all;
    std::optional<storage::AudioArchiveRecord> record;
  };

  static inline const std::vector<qint64> presetSizes{536870912,   1073741824,  2147483648,  5368709120,
                                                      10737418240, 26843545600, 53687091200, 107374182400};
  static constexpr qint64 customChoice = -1;
  static inline const std::vector<int> ageChoices{7, 14, 30, 90, 365};

  AudioHistoryPageModel(AudioHistoryViewModel& audio, std::shared_ptr<const platform::DesktopApplications> applications,
                        QObject* parent = nullptr);

  AudioHistoryViewModel& audio() { return audio_; }
  QObject* audioObject() { return &audio_; }

  QString usageText() const;
  double usageFraction() const;
  QVariantList sizeOptions() const;
  // The size picker's choice: a preset's byte count, or -1 for Custom.
  double sizeSelection() const { return static_cast<double>(sizeChoice()); }
  qint64 sizeChoice() const;
  QString sizeTitle() const;
  bool showsCustomRow() const;
  const QString& customSizeText() const { return customSizeText_; }
  void setCustomSizeText(const QString& text);
  QVariantList ageOptions() const;
  QString ageTitle() const;
  QVariantList rows() const;
  bool hasRecords() const { return !audio_.records().empty(); }
  bool hasSelection() const { return !audio_.selection().isEmpty(); }
  QString exportTitle() const;
  const std::optional<DeleteRequest>& deleteRequest() const { return deleteRequest_; }
  bool showsAlert() const { return deleteRequest_.has_value(); }
  QString alertTitle() const;
  QString alertMessage() const;
  QString message() const;
  bool messageIsError() const { return audio_.errorMessage().has_value(); }

  static QString sizeTitle(qint64 choice);
  static bool isPreset(qint64 bytes);

  Q_INVOKABLE void appeared();
  // Leaving the page stops playback; a model already gone (the application quitting) has none.
  Q_INVOKABLE void disappeared() {
    if (audioAlive_) audio_.stopPlayback();
  }
  Q_INVOKABLE void setKeepsRecordings(bool keeps) { audio_.setEnabled(keeps); }
  Q_INVOKABLE void chooseSize(double choice);
  Q_INVOKABLE void chooseAge(int days) { audio_.setMaxAgeDays(days); }
  Q_INVOKABLE void applyCustomSize();
  Q_INVOKABLE void togglePlayback(const QString& recordId);
  Q_INVOKABLE void reveal(const QString& recordId);
  Q_INVOKABLE void toggleSelection(const QString& recordId);
  Q_INVOKABLE void selectAll() { audio_.selectAll(); }
  Q_INVOKABLE void clearSelection() { audio_.clearSelection(); }
  Q_INVOKABLE void setIncludeTranscripts(bool include) { audio_.setIncludeTranscriptsInExport(include); }
  Q_INVOKABLE void exportRecordings() { audio_.exportRecordings(); }
  // The row's menu as the menu view draws it; picking runs the entry by its path.
  Q_INVOKABLE QVariantList menuEntries(const QString& recordId);
  Q_INVOKABLE void pickMenuEntry(const QString& path);
  Q_INVOKABLE void askDeleteSelected() { ask(DeleteRequest{DeleteRequest::Kind::selected, std::nullopt}); }
  Q_INVOKABLE void askDeleteAll() { ask(DeleteRequest{DeleteRequest::Kind::all, std::nullopt}); }
  void askDeleteRecording(const storage::AudioArchiveRecord& record);
  Q_INVOKABLE void confirmDelete();
  Q_INVOKABLE void dismissDelete();

  // The row's menu items, in order.
  struct MenuActions {
    RequiredHook<void()> saveCopy{"AudioHistoryPageModel::MenuActions.saveCopy"};
    RequiredHook<void()> copyText{"AudioHistoryPageModel::MenuActions.copyText"};
    RequiredHook<void()> reveal{"AudioHistoryPageModel::MenuActions.reveal"};
    RequiredHook<void()> deleteRecording{"AudioHistoryPageModel::MenuActions.deleteRecording"};
  };
  static std::vector<VornMenuItem> menuItems(const MenuActions& actions);

 signals:
  void pageChanged();
  void rowsChanged();
  void alertChanged();

 private:
  const storage::AudioArchiveRecord* find(const QString& recordId) const;
  void ask(DeleteRequest request);

  AudioHistoryViewModel& audio_;
  QPointer<AudioHistoryViewModel> audioAlive_{&audio_};
  TargetApplications applications_;
  std::optional<DeleteRequest> deleteRequest_;
  QString customSizeText_;
  bool showsCustomSize_ = false;
  std::vector<VornMenuContent::Entry> openMenu_;
};

}  // namespace pellumar::app
