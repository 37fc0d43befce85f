// Pictures of the Formatting page for a look by eye: the page as first shown, the formatting
// model's explanation before and after the local text model is downloaded, each formatting
// level selected, the formatting model's menu open with models installed, the explanation of the
// rules shown for a saved model whose files are gone, Qwen3 1.7B chosen, the reason a saved model
// that cannot run here is not in effect, a tone menu open, and
// the spoken-commands reference filtered and without a match. A test program, never installed;
// it fails on any QML warning or error.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

#include "InertWindowHooks.h"
#include "../../settings/InertSettingsCallbacks.h"
#include "DesignSystem.h"
#include "SettingsPageItems.h"
#include "VornTokens.h"
#include "screens/formatting/FormattingPageModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using pellumar::VornPolishModelChoice;
using pellumar::app::testing::findItem;
using pellumar::app::testing::scrollTo;

// Opens or closes the pop-up list of the picker named `name`.
void setMenuOpen(QQuickWindow* window, const QString& name, bool open) {
  QQuickItem* picker = findItem(window->contentItem(), name);
  QObject* list = picker ? picker->findChild<QObject*>(QStringLiteral("pickerList")) : nullptr;
  if (list) QMetaObject::invokeMethod(list, open ? "open" : "close");
}

// The information button whose popover holds `text`.
QQuickItem* infoButtonWith(QQuickItem* item, const QString& text) {
  if (!item) return nullptr;
  if (item->property("content").toString() == text && item->inherits("QQuickAbstractButton")) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = infoButtonWith(child, text)) return found;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 700); };

  pellumar::platform::FakeDisplayAccessibility accessibility;
  pellumar::design::VornTokens::useDisplayAccessibility(&accessibility);
  pellumar::design::VornTokens::useDataFolders(pellumar::design::DesignSystem::dataFolders());

  auto defaults = std::make_shared<pellumar::InMemorySettingsStore>();
  pellumar::app::SettingsViewModel::Services services;
  services.defaults = defaults;
  services.standardStore = defaults;
  pellumar::app::SettingsViewModel settings(std::move(services), pellumar::app::SettingsViewModel::Initial{},
                                            pellumar::app::settingstest::inertCallbacks());
  pellumar::app::FormattingModelChoices::Installed installed;
  pellumar::app::FormattingPageModel::Sources sources;
  sources.installedChoices = [&installed] { return installed; };
  // This computer runs the local text model, and the taggers once the ONNX runner is found, as the
  // application's model manager says.
  bool taggersRun = false;
  // The local text model runs here and is published: until it is downloaded the row offers it.
  sources.textModelBytes = [] { return std::optional<qint64>(1'107'409'952); };
  sources.unsupportedReason = [&taggersRun](VornPolishModelChoice choice) {
    return pellumar::VornPolishModelChoices::isFormattingTagger(choice) && !taggersRun
               ? pellumar::app::FormattingModelChoices::formattingDisplayName(choice) +
                     QStringLiteral(" is not supported on this computer.")
               : QString();
  };

  pellumar::app::SettingsNotifications notifications;
  pellumar::app::SettingsWindowController controller(*defaults, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.useFormattingPage(std::make_unique<pellumar::app::FormattingPageModel>(*defaults, settings, std::move(sources)));
  pellumar::app::FormattingPageModel& page = *controller.formattingPage();
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);

  notifications.postShowSettingsSection(QStringLiteral("Personalisation"));
  save(window, QStringLiteral("formatting-page"));
  // Nothing downloaded: the row's explanation offers the local text model, its size and Models.
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-text-model-offered"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation offering the text model"));
  }
  // Downloaded, with the rules still chosen: the model and the system model it serves (its
  // formatter) are in the menu, as the model manager lists them once the file has verified.
  installed = {VornPolishModelChoice::qwen3_1_7b, VornPolishModelChoice::systemModel};
  page.refreshInstalled();
  if (page.modelExplanation().contains(QStringLiteral("can be downloaded")))
    shots.fail(QStringLiteral("the downloaded text model is still offered for download"));
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-text-model-installed"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation once the text model is installed"));
  }
  setMenuOpen(window, QStringLiteral("formattingModelPicker"), true);
  save(window, QStringLiteral("formatting-model-text-model-installed-menu"));
  setMenuOpen(window, QStringLiteral("formattingModelPicker"), false);
  installed = {};
  page.refreshInstalled();
  for (const char* level : {"off", "clean", "smart"}) {
    page.chooseLevel(QString::fromLatin1(level));
    save(window, QStringLiteral("formatting-level-") + QString::fromLatin1(level));
  }

  // Three models on disk, a retired one the saved choice; the menu lists them under the rules.
  installed = {VornPolishModelChoice::qwen35_2b, VornPolishModelChoice::qwen3_1_7b, VornPolishModelChoice::vellocOndrel};
  pellumar::VornPolishPreferences::save(VornPolishModelChoice::qwen35_2b, *defaults);
  page.refreshInstalled();
  setMenuOpen(window, QStringLiteral("formattingModelPicker"), true);
  save(window, QStringLiteral("formatting-model-menu"));
  setMenuOpen(window, QStringLiteral("formattingModelPicker"), false);
  // The saved model's files gone: the rules are shown, and the row explains them.
  installed = {VornPolishModelChoice::qwen3_1_7b};
  page.refreshInstalled();
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-fallback-explained"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation"));
  }

  // Qwen3 1.7B downloaded and chosen: the row names it and says what it does.
  pellumar::VornPolishPreferences::save(VornPolishModelChoice::qwen3_1_7b, *defaults);
  page.redraw();
  if (page.modelSelection() != pellumar::VornPolishModelChoices::toString(VornPolishModelChoice::qwen3_1_7b))
    shots.fail(QStringLiteral("the downloaded Qwen3 1.7B is not the model in effect"));
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-qwen3-chosen"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation for Qwen3 1.7B"));
  }
  // A saved tagger this computer cannot run: the row says why the rules stand in.
  pellumar::VornPolishPreferences::save(VornPolishModelChoice::vellocOndrel, *defaults);
  page.redraw();
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-unsupported-explained"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation for a model that cannot run here"));
  }
  // The tagger installed where the ONNX runner is: formatting uses it, and the row says how.
  taggersRun = true;
  installed.insert(VornPolishModelChoice::vellocOndrel);
  page.refreshInstalled();
  page.redraw();
  if (page.modelSelection() != pellumar::VornPolishModelChoices::toString(VornPolishModelChoice::vellocOndrel))
    shots.fail(QStringLiteral("the installed tagger is not the model in effect"));
  if (QQuickItem* info = infoButtonWith(window->contentItem(), page.modelExplanation())) {
    QMetaObject::invokeMethod(info, "clicked");
    save(window, QStringLiteral("formatting-model-tagger-chosen"));
    QMetaObject::invokeMethod(info, "clicked");
  } else {
    shots.fail(QStringLiteral("the formatting model row has no explanation for the tagger"));
  }

  page.chooseTone(QStringLiteral("email"), QStringLiteral("professional"));
  scrollTo(window, QStringLiteral("tonePicker-email"));
  setMenuOpen(window, QStringLiteral("tonePicker-email"), true);
  save(window, QStringLiteral("formatting-tone-menu"));
  setMenuOpen(window, QStringLiteral("tonePicker-email"), false);

  QQuickItem* search = findItem(window->contentItem(), QStringLiteral("commandsSearch"));
  if (!search) shots.fail(QStringLiteral("the commands sheet has no search field"));
  scrollTo(window, QStringLiteral("spokenCommandsSheet"));
  save(window, QStringLiteral("formatting-commands"));
  if (search) search->setProperty("text", QStringLiteral("quote"));
  scrollTo(window, QStringLiteral("spokenCommandsSheet"));
  save(window, QStringLiteral("formatting-commands-filtered"));
  if (search) search->setProperty("text", QStringLiteral("xyz"));
  if (page.noMatchText().isEmpty()) shots.fail(QStringLiteral("the search field does not reach the page model"));
  scrollTo(window, QStringLiteral(""));
  save(window, QStringLiteral("formatting-commands-empty"));
  return shots.exitCode();
}
