#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/identity/DictationURLAction.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::platform {
class Pasteboard;
}

namespace pellumar::app {

// The Keyboard page's links card: whether `pellumar://` links may drive dictation, and the listed
// links, each with a button that copies it and then reads "Copied" for a moment. The switch is
// read from the store once, when the card is made; the link handler reads the same key at every
// link. The links can be copied while they are off. Main thread.
class DictationLinksCard final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool linksEnabled READ linksEnabled WRITE setLinksEnabled NOTIFY linksEnabledChanged)
  // Under the dimmed list while links are off: why it is dimmed, and that copying still works.
  Q_PROPERTY(QString offNote READ offNote NOTIFY linksEnabledChanged)
  // One map per listed link, in order: action, title, link, copied, copyTitle, copyIcon, copyAccessibleName.
  Q_PROPERTY(QVariantList links READ links NOTIFY copiedChanged)
  // The raw value of the action copied last, empty once its moment has passed.
  Q_PROPERTY(QString copiedLink READ copiedLinkName NOTIFY copiedChanged)

 public:
  static constexpr int copiedMs = 1600;

  struct Services {
    // The store the link handler reads ("Pellumar.links.enabled").
    std::shared_ptr<SettingsStore> standardStore;
    // Null where the desktop has no clipboard: the button still says "Copied", nothing lands.
    std::shared_ptr<platform::Pasteboard> pasteboard;
    // Runs the work after the delay on the main thread (a single-shot timer; tests run it by hand).
    RequiredHook<void(int delayMs, std::function<void()> work)> schedule{"DictationLinksCard.Services.schedule"};
  };

  explicit DictationLinksCard(Services services, QObject* parent = nullptr);
  ~DictationLinksCard() override;

  bool linksEnabled() const { return linksEnabled_; }
  QString offNote() const;
  void setLinksEnabled(bool enabled);
  QVariantList links() const;
  std::optional<DictationURLAction> copiedLink() const { return copiedLink_; }
  QString copiedLinkName() const { return copiedLink_ ? DictationURLActions::toString(*copiedLink_) : QString(); }

  // Puts the action's link on the clipboard as plain text. Copying the same link again within
  // its moment does not lengthen it; copying another moves "Copied" to that one at once.
  void copy(DictationURLAction action);
  Q_INVOKABLE void copy(const QString& action);
  // The card was put on screen again: the switch is read afresh and nothing shows as copied.
  void reload();

 signals:
  void linksEnabledChanged();
  void copiedChanged();

 private:
  Services services_;
  bool linksEnabled_ = false;
  std::optional<DictationURLAction> copiedLink_;
  // A reset scheduled by a card that is gone changes nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
