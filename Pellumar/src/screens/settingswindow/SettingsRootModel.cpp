/*
 * Keeps the settings window's selected section and tells QML when it changes. Sidebar presses,
 * home page destinations, notifications and the stored section name all end in setSelection, which
 * drops repeats and also updates a process-wide name of the shown section. The History tab is not
 * held here but read from the settings store at each call.
 */
#include "screens/settingswindow/SettingsRootModel.h"

#include <QVariantMap>
#include <algorithm>

namespace pellumar::app {

namespace {
// One name shared by every model in the process, so it outlives the window that wrote it last.
QString& shownSection() {
  static QString name = SettingsSections::toString(SettingsSection::home);
  return name;
}
}  // namespace

SettingsRootModel::SettingsRootModel(SettingsStore& standardStore, SettingsNotifications& notifications,
                                     std::unique_ptr<ModelMismatchToast> modelMismatch, QObject* parent)
    : QObject(parent), standardStore_(standardStore), modelMismatch_(std::move(modelMismatch)) {
  connect(&notifications, &SettingsNotifications::showSettingsSection, this, &SettingsRootModel::showSection);
}

QString SettingsRootModel::shownSectionName() { return shownSection(); }

QVariantList SettingsRootModel::sections() const {
  QVariantList list;
  for (SettingsSection section : SettingsSections::allCases) {
    list.append(QVariantMap{
        {QStringLiteral("name"), SettingsSections::toString(section)},
        {QStringLiteral("symbol"), SettingsSections::symbol(section)},
        {QStringLiteral("drawnSymbol"), SettingsSections::drawnSymbol(section)},
        {QStringLiteral("pageIcon"), SidebarIcons::toString(SettingsSections::sidebarIcon(section))},
    });
  }
  return list;
}

// Yields the number of sections, one past the last row, if the selection is not among them.
int SettingsRootModel::selectionIndex() const {
  const auto& cases = SettingsSections::allCases;
  return static_cast<int>(std::find(cases.begin(), cases.end(), selection_) - cases.begin());
}

void SettingsRootModel::setRecoveryCount(int count) {
  // Clamped before the comparison, so -2 on a count of 0 emits nothing.
  count = std::max(count, 0);
  if (count == recoveryCount_) return;
  recoveryCount_ = count;
  emit recoveryCountChanged();
}

QString SettingsRootModel::historyTab() const {
  return standardStore_.stringValue(HistoryTabs::storageKey).value_or(dictationsTab);
}

void SettingsRootModel::setOnboardingPresented(bool presented) {
  if (presented == onboardingPresented_) return;
  onboardingPresented_ = presented;
  emit onboardingPresentedChanged();
}

void SettingsRootModel::select(const QString& sectionName) {
  if (const auto section = SettingsSections::fromString(sectionName)) setSelection(*section);
}

void SettingsRootModel::navigate(const QString& destination) {
  const auto chosen = SettingsSections::destinationFromString(destination);
  if (!chosen) return;
  // The tab is stored and announced before the selection changes, so whoever reacts to the
  // selection already reads the dictations tab.
  if (*chosen == OverviewDestination::history) {
    standardStore_.setString(HistoryTabs::storageKey, dictationsTab);
    emit historyTabChanged();
  }
  setSelection(SettingsSections::destinationSection(*chosen));
}

void SettingsRootModel::openModels() { setSelection(SettingsSection::models); }

void SettingsRootModel::windowAppeared() {
  if (const auto name = standardStore_.stringValue(openSectionKey)) select(*name);
  // Written even when select changed nothing: setSelection returns early on an equal section,
  // which would leave the name from an earlier window in place.
  shownSection() = selectionName();
}

void SettingsRootModel::showSection(const QVariant& object) {
  // Only a string names a section; a number that converts to text does not.
  if (object.typeId() != QMetaType::QString) return;
  select(object.toString());
}

void SettingsRootModel::setSelection(SettingsSection section) {
  if (section == selection_) return;
  selection_ = section;
  shownSection() = selectionName();
  emit selectionChanged();
}

double SettingsRootModel::rowHeight(double sidebarHeight, double brandHeight, int rowCount) {
  if (rowCount <= 0) return minimumRowHeight;
  // The spacing lies only between rows. With 632 high, a 68 header and 13 rows: 632 - 68 - 20 - 24
  // = 520, so 40 each; at 500 high the share is under 30 and 34 is returned.
  const double shared = sidebarHeight - brandHeight - listBottomPadding - rowSpacing * (rowCount - 1);
  return std::max(shared / rowCount, minimumRowHeight);
}

QString SettingsRootModel::badgeText(int count) { return QString::number(count); }

QString SettingsRootModel::badgeAccessibleName(int count) {
  return badgeText(count) + QStringLiteral(" items in Recovery Inbox");
}

}  // namespace pellumar::app
