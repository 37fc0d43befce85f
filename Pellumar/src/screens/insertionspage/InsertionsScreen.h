#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <memory>

#include "pellumar/core/insertion/InsertionAppRules.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/desktop/DesktopApplications.h"

namespace pellumar::app {

// The Insertions page: how finished dictation reaches the application the user was in. It works
// on the identity store directly, writing each change at once; the insertion flow reads the keys
// afresh at every insertion. The per-application rules name an application by its desktop id,
// picked from the installed applications' desktop entries. Main thread.
class InsertionsScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool restoreClipboard READ restoreClipboard WRITE setRestoreClipboard NOTIFY valuesChanged)
  Q_PROPERTY(bool copyOnly READ copyOnly WRITE setCopyOnly NOTIFY valuesChanged)
  // Why "Restore clipboard" cannot be changed now; empty while it can.
  Q_PROPERTY(QString restoreClipboardUnavailableReason READ restoreClipboardUnavailableReason NOTIFY valuesChanged)
  Q_PROPERTY(bool reviewBeforeInsert READ reviewBeforeInsert WRITE setReviewBeforeInsert NOTIFY valuesChanged)
  // One map per rule, in the rules' order: id (lower case), bundleIdentifier, name, method.
  Q_PROPERTY(QVariantList rules READ rules NOTIFY valuesChanged)
  // The raw values of the methods, in the order the picker offers them.
  Q_PROPERTY(QStringList methods READ methods CONSTANT)
  Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
  // One map per installed application while the picker is open: id, name, iconSource, iconName,
  // chosen.
  Q_PROPERTY(QVariantList pickerApplications READ pickerApplications NOTIFY pickerChanged)
  Q_PROPERTY(int pickedCount READ pickedCount NOTIFY pickerChanged)

 public:
  struct Services {
    // The identity store, which the insertion flow reads.
    SettingsStore& defaults;
    std::shared_ptr<const platform::DesktopApplications> applications;
    // This application's own desktop id, which it never makes a rule for.
    QString ownApplicationId = QStringLiteral("pellumar");
  };

  explicit InsertionsScreen(Services services, QObject* parent = nullptr);

  bool restoreClipboard() const { return restoreClipboard_; }
  bool copyOnly() const { return copyOnly_; }
  bool reviewBeforeInsert() const { return reviewBeforeInsert_; }
  QString restoreClipboardUnavailableReason() const;
  const InsertionAppRules& appRules() const { return appRules_; }
  QVariantList rules() const;
  QStringList methods() const;
  bool pickerOpen() const { return pickerOpen_; }
  QVariantList pickerApplications() const;
  int pickedCount() const { return static_cast<int>(picked_.size()); }

  // The page came on screen: every value is read from the store again.
  Q_INVOKABLE void reload();
  // Each switch writes only when it changes.
  void setRestoreClipboard(bool on);
  void setCopyOnly(bool on);
  void setReviewBeforeInsert(bool on);

  Q_INVOKABLE QString methodTitle(const QString& method) const;
  // The method a rule's picker shows and sets; the rule keeps its place.
  Q_INVOKABLE QString method(const QString& bundleIdentifier) const;
  Q_INVOKABLE void setMethod(const QString& bundleIdentifier, const QString& method);
  Q_INVOKABLE void remove(const QString& bundleIdentifier);

  // "Add app…": lists the installed applications to choose from; "Add" adds what was chosen.
  Q_INVOKABLE void addApp();
  Q_INVOKABLE void togglePicked(const QString& id);
  Q_INVOKABLE void addPicked();
  Q_INVOKABLE void cancelPicker();
  // Adds the chosen applications in order: this application is skipped, an application that has
  // a rule keeps its method and place and takes the current name, a new one comes in name order.
  // The rules are saved once, even when nothing was usable.
  void add(const std::vector<platform::InstalledApplication>& chosen);

  static inline const QString addButtonTitle = QStringLiteral("Add");

 signals:
  void valuesChanged();
  void pickerChanged();

 private:
  void save();
  void closePicker();

  Services services_;
  bool restoreClipboard_ = true;
  bool copyOnly_ = false;
  bool reviewBeforeInsert_ = false;
  InsertionAppRules appRules_;
  bool pickerOpen_ = false;
  std::vector<platform::InstalledApplication> offered_;
  QSet<QString> picked_;
};

}  // namespace pellumar::app
