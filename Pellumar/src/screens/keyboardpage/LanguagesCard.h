#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "screens/keyboardpage/LanguageChipLayout.h"

namespace pellumar::app {

class SettingsViewModel;

// The Keyboard page's languages card: the rotation the next-language shortcut steps through as
// chips (the language in use marked, "needs a model" where nothing installed writes it, a remove
// button while more than one is left), the menu of languages to add, and which shortcut moves
// on. The rotation and its changes are the settings model's. Main thread.
class LanguagesCard final : public QObject {
  Q_OBJECT
  // {id, name, shortLabel, current, needsModel, removable, removeAccessibleName}, in rotation order.
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
  // {id, name}, in the candidates' order.
  Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
  Q_PROPERTY(QString languageError READ languageError NOTIFY changed)
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
  Q_PROPERTY(QString addHelp READ addHelp NOTIFY changed)

 public:
  static constexpr double chipSpacing = 8;

  // Where shortcuts of our own are on what this desktop is (`Shortcuts::desktopShortcuts`, a
  // Wayland session), the next-language shortcut does not exist and the card says where the
  // languages are switched instead.
  enum class Shortcuts { application, desktopShortcuts };
  LanguagesCard(SettingsViewModel& settings, Shortcuts shortcuts, QObject* parent = nullptr);

  QVariantList chips() const;
  QVariantList candidates() const;
  QString subtitle() const;
  QString languageError() const;
  bool canAdd() const;
  QString addHelp() const;

  Q_INVOKABLE void add(const QString& id);
  Q_INVOKABLE void remove(const QString& id);
  // Where the flow puts items of these sizes ({width, height} each) in `width`: {height, points},
  // points as {x, y} in the items' order.
  Q_INVOKABLE QVariantMap flow(double width, const QVariantList& sizes) const;

 signals:
  void changed();

 private:
  SettingsViewModel& settings_;
  Shortcuts shortcuts_;
};

}  // namespace pellumar::app
