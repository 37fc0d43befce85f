/*
 * Drives the first-run screen on top of the step machine. Moves go to the flow first; a real
 * change of step then passes through stepDidChange, which starts or ends the permission watch, may
 * preselect a language and checks whether engine preparation must start. Preparation is tied to a
 * key from the flow, and a new key stops the old run before the next begins. Changes in the
 * settings and onboarding models go through the same check, and the changed signal then tells the
 * view to read its properties again.
 */
#include "onboarding/OnboardingScreenModel.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <array>

#include "onboarding/OnboardingLanguageChoices.h"
#include "onboarding/OnboardingOrbit.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "settings/SettingsViewModel.h"

namespace pellumar::app {

namespace {
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }

QString rowKindName(OnboardingLanguageChoices::RowKind kind) {
  using Kind = OnboardingLanguageChoices::RowKind;
  switch (kind) {
    case Kind::system: return QStringLiteral("system");
    case Kind::english: return QStringLiteral("english");
    case Kind::hinglish: return QStringLiteral("hinglish");
    case Kind::other: return QStringLiteral("other");
    case Kind::automatic: return QStringLiteral("automatic");
  }
  return {};
}

// The sizes the welcome step tries, largest first; it never scales between them.
constexpr std::array<int, 10> orbitSizes{420, 400, 390, 380, 360, 320, 280, 240, 160, 0};
constexpr double orbitSpacing = 16;
constexpr double shortcutHeadingAllowance = 60;
}  // namespace

// The flow is built from members of services_, which the class declares before flow_; swapping
// those two declarations would hand the flow data that is not constructed yet.
OnboardingScreenModel::OnboardingScreenModel(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      flow_(services_.sources, services_.onboarding, services_.standard, services_.identity) {
  connect(&services_.onboarding, &OnboardingViewModel::isPresentedChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.onboarding, &OnboardingViewModel::preparedEngineIDChanged, this,
          &OnboardingScreenModel::sourcesChanged);
  connect(&services_.onboarding, &OnboardingViewModel::preparedProfileChanged, this,
          &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::permissionsChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::languageChanged, this, &OnboardingScreenModel::sourcesChanged);
  connect(&services_.settings, &SettingsViewModel::shortcutErrorChanged, this, &OnboardingScreenModel::sourcesChanged);
}

// Asks a preparation that may still be running to stop, but does not wait for it to end.
OnboardingScreenModel::~OnboardingScreenModel() {
  if (preparation_) preparation_->request_stop();
}

QString OnboardingScreenModel::stepName() const {
  switch (flow_.step()) {
    case OnboardingStep::welcome: return QStringLiteral("welcome");
    case OnboardingStep::permissions: return QStringLiteral("permissions");
    case OnboardingStep::shortcut: return QStringLiteral("shortcut");
    case OnboardingStep::language: return QStringLiteral("language");
    case OnboardingStep::model: return QStringLiteral("model");
    case OnboardingStep::formatting: return QStringLiteral("formatting");
    case OnboardingStep::hud: return QStringLiteral("hud");
    case OnboardingStep::test: return QStringLiteral("test");
  }
  return {};
}

// The title is filled in last, so a percent sequence inside it cannot be mistaken for one of the
// number markers.
QString OnboardingScreenModel::counterText() const {
  return text("Step %1 of %2 · %3")
      .arg(stepNumber())
      .arg(stepCount())
      .arg(OnboardingSteps::title(flow_.step()));
}

QString OnboardingScreenModel::pageLabel() const {
  return text("Pellumar setup, step %1 of %2").arg(stepNumber()).arg(stepCount());
}

QString OnboardingScreenModel::continueTitle() const {
  return flow_.step() == OnboardingStep::test ? text("Start using Pellumar") : text("Continue");
}

// chooseLanguage builds its rows from the same three inputs, which is what makes a row's index
// mean the same entry in both places.
QVariantList OnboardingScreenModel::languageRows() const {
  QVariantList rows;
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
  for (const auto& row : OnboardingLanguageChoices::rows(services_.settings.languageProfile(), preferred, interface)) {
    rows << QVariantMap{{QStringLiteral("kind"), rowKindName(row.kind)},
                        {QStringLiteral("title"), row.title},
                        {QStringLiteral("detail"), row.detail},
                        {QStringLiteral("selected"), row.selected}};
  }
  return rows;
}

QVariantList OnboardingScreenModel::languageMenu() const {
  QVariantList items;
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  for (const auto& item : OnboardingLanguageChoices::menu(interface)) {
    items << QVariantMap{{QStringLiteral("code"), item.code}, {QStringLiteral("title"), item.title}};
  }
  return items;
}

QString OnboardingScreenModel::languageError() const { return services_.settings.languageErrorText(); }

QString OnboardingScreenModel::orbitLabel() const {
  return text("Pellumar runs %1 on-device models").arg(OnboardingOrbit::models().size());
}

QString OnboardingScreenModel::orbitValue() const {
  QStringList names;
  for (const auto& model : OnboardingOrbit::models()) names << model.name;
  return names.join(QStringLiteral(", "));
}

void OnboardingScreenModel::appear() {
  const OnboardingStep before = flow_.step();
  // The correction of the restored step reads the permissions as the desktop reports them now.
  services_.settings.refreshSystemStatus();
  flow_.appear();
  // Must be set before stepDidChange, because startPreparationIfNeeded returns at once while the
  // screen is not shown.
  shown_ = true;
  // Called even when the step did not change, so that a flow that opens on the permissions step
  // still starts its watch.
  stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::disappear() {
  // A second call, or one without an earlier appear, does nothing, so the permission watch is not
  // ended twice.
  if (!shown_) return;
  shown_ = false;
  if (flow_.step() == OnboardingStep::permissions) services_.settings.endWatchingPermissions();
  if (preparation_) preparation_->request_stop();
  // Forgetting the key lets the next appear start the stopped preparation again; with the old key
  // kept, the comparison would take it as already under way.
  preparationKey_.clear();
  flow_.disappear();
}

void OnboardingScreenModel::continueForward() {
  const OnboardingStep before = flow_.step();
  flow_.continueForward();
  // A move the flow did not carry out skips the step work, so staying on the permissions step does
  // not begin a second watch.
  if (flow_.step() != before) stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::back() {
  const OnboardingStep before = flow_.step();
  flow_.back();
  if (flow_.step() != before) stepDidChange(before);
  emit changed();
}

void OnboardingScreenModel::chooseLanguage(int row) {
  const auto interface = services_.languages ? services_.languages->interfaceLanguage() : std::nullopt;
  const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
  const auto rows = OnboardingLanguageChoices::rows(services_.settings.languageProfile(), preferred, interface);
  // The rows are rebuilt on this call, so an index taken from an earlier, longer list can lie past
  // the end and is ignored. A row that carries no choice also changes nothing.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const auto& choice = rows[static_cast<size_t>(row)].choice;
  if (choice) services_.settings.setLanguageProfile(*choice);
}

void OnboardingScreenModel::chooseMenuLanguage(const QString& code) {
  // Only a code found in the menu is applied, with output in the spoken language; an unknown code
  // leaves the profile as it was.
  for (const auto& item : OnboardingLanguageChoices::menu(std::nullopt)) {
    if (item.code == code) return services_.settings.setLanguageProfile({code, TranscriptionOutputMode::spokenLanguage});
  }
}

void OnboardingScreenModel::sourcesChanged() {
  startPreparationIfNeeded();
  emit changed();
}

void OnboardingScreenModel::applicationBecameActive() {
  flow_.applicationBecameActive();
  emit changed();
}

void OnboardingScreenModel::stepDidChange(OnboardingStep from) {
  const OnboardingStep to = flow_.step();
  // From permissions to shortcut, this ends the watch and the next line does nothing; going back
  // from shortcut to permissions does the reverse.
  if (from == OnboardingStep::permissions && to != from) services_.settings.endWatchingPermissions();
  if (to == OnboardingStep::permissions) services_.settings.beginWatchingPermissions();
  if (to == OnboardingStep::language) {
    const QStringList preferred = services_.languages ? services_.languages->preferredLanguages() : QStringList{};
    if (const auto profile =
            OnboardingLanguageChoices::preselection(LanguagePreferences::hasSavedProfile(services_.identity), preferred))
      services_.settings.setLanguageProfile(*profile);
  }
  startPreparationIfNeeded();
}

void OnboardingScreenModel::startPreparationIfNeeded() {
  if (!shown_) return;
  const QString key = flow_.preparationKey();
  if (key == preparationKey_) return;
  // Stored before the run starts, so a change signal raised during it comes back through
  // sourcesChanged, finds the same key and returns instead of starting again.
  preparationKey_ = key;
  if (preparation_) preparation_->request_stop();
  // A stop source cannot be reset, so a run gets a new one. The earlier run's token shares the old
  // stop state and still sees the request after its source is replaced.
  preparation_ = std::make_unique<std::stop_source>();
  flow_.runPreparation(preparation_->get_token());
}

double OnboardingScreenModel::shortcutTilesHeight(double height, double headingHeight) {
  // A height of 500 with a heading of 90 leaves 500 - 90 - 60 = 350; a height of 100 with a
  // heading of 80 would give -40 and becomes 0.
  return std::max(height - headingHeight - shortcutHeadingAllowance, 0.0);
}

int OnboardingScreenModel::welcomeOrbitSize(double availableHeight, double restHeight) {
  // The first fit is the largest because the sizes descend. With 600 available and 220 for the
  // rest, 380 needs 380 + 16 + 220 = 616 and fails, while 360 needs 596 and is returned. Size 0
  // adds no spacing, so it needs only the rest height.
  for (int size : orbitSizes) {
    const double ideal = (size > 0 ? size + orbitSpacing : 0) + restHeight;
    if (ideal <= availableHeight) return size;
  }
  // Reached when even the rest height alone exceeds the room; the last size is 0, so the orbit is
  // dropped here too.
  return orbitSizes.back();
}

}  // namespace pellumar::app
